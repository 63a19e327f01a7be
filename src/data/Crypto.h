#pragma once
// OpenSSL's libcrypto, opened the first time saved data is enciphered, hashed or keyed (after the
// window's first frame) rather than loaded with the program. The table is filled once, safely from
// any thread, and is none, with one log line, when the library or one of its functions is missing:
// then nothing can be enciphered, and saved data is read and written as the failures of a cipher are.
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace game {

struct CryptoLibrary {
    decltype(&EVP_CIPHER_fetch) CIPHER_fetch;
    decltype(&EVP_aes_128_cbc) aes_128_cbc;
    decltype(&EVP_aes_128_ecb) aes_128_ecb;
    decltype(&EVP_aes_192_cbc) aes_192_cbc;
    decltype(&EVP_aes_192_ecb) aes_192_ecb;
    decltype(&EVP_aes_256_cbc) aes_256_cbc;
    decltype(&EVP_aes_256_ecb) aes_256_ecb;
    decltype(&EVP_CIPHER_CTX_new) CIPHER_CTX_new;
    decltype(&EVP_CIPHER_CTX_free) CIPHER_CTX_free;
    decltype(&EVP_CipherInit_ex) CipherInit_ex;
    decltype(&EVP_CIPHER_CTX_set_padding) CIPHER_CTX_set_padding;
    decltype(&EVP_CipherUpdate) CipherUpdate;
    decltype(&EVP_CipherFinal_ex) CipherFinal_ex;
    decltype(&EVP_MD_fetch) MD_fetch;
    decltype(&EVP_md5) md5;
    decltype(&EVP_MD_CTX_new) MD_CTX_new;
    decltype(&EVP_MD_CTX_free) MD_CTX_free;
    decltype(&EVP_DigestInit_ex) DigestInit_ex;
    decltype(&EVP_DigestUpdate) DigestUpdate;
    decltype(&EVP_DigestFinal_ex) DigestFinal_ex;
    decltype(&::RAND_bytes) RandBytes;
};
const CryptoLibrary* Crypto();
// Opens libcrypto ahead of its first use, from any thread and without a word (that use still fills the
// table and says what went wrong).
void PreloadCrypto();

} // namespace game
