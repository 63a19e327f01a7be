/*
 * Binds libcrypto's functions by their exported names into one table for the rest of the program.
 * Crypto and PreloadCrypto share that table through CryptoTable, so a preload serves the later
 * first use.
 */
#include "data/Crypto.h"

#include "engine/platform/SharedLibrary.h"

namespace game {

namespace {
engine::platform::SharedTable<CryptoLibrary>& CryptoTable() {
    // Made on the first call, which C++ does once even with several threads, and never deleted, so
    // it outlasts the destruction of statics at exit.
    static auto* table = new engine::platform::SharedTable<CryptoLibrary>(
        "no cipher: libcrypto", {"libcrypto.so.3", "libcrypto.so"},
        [](engine::platform::SymbolBinder& _bind, CryptoLibrary& _t) {
            // A new field of CryptoLibrary needs its own line here. The fetch functions came with
            // OpenSSL 3, so an older library under the second name leaves the table none.
            _bind(_t.CIPHER_fetch, "EVP_CIPHER_fetch");
            _bind(_t.aes_128_cbc, "EVP_aes_128_cbc");
            _bind(_t.aes_128_ecb, "EVP_aes_128_ecb");
            _bind(_t.aes_192_cbc, "EVP_aes_192_cbc");
            _bind(_t.aes_192_ecb, "EVP_aes_192_ecb");
            _bind(_t.aes_256_cbc, "EVP_aes_256_cbc");
            _bind(_t.aes_256_ecb, "EVP_aes_256_ecb");
            _bind(_t.CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
            _bind(_t.CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
            _bind(_t.CipherInit_ex, "EVP_CipherInit_ex");
            _bind(_t.CIPHER_CTX_set_padding, "EVP_CIPHER_CTX_set_padding");
            _bind(_t.CipherUpdate, "EVP_CipherUpdate");
            _bind(_t.CipherFinal_ex, "EVP_CipherFinal_ex");
            _bind(_t.MD_fetch, "EVP_MD_fetch");
            _bind(_t.md5, "EVP_md5");
            _bind(_t.MD_CTX_new, "EVP_MD_CTX_new");
            _bind(_t.MD_CTX_free, "EVP_MD_CTX_free");
            _bind(_t.DigestInit_ex, "EVP_DigestInit_ex");
            _bind(_t.DigestUpdate, "EVP_DigestUpdate");
            _bind(_t.DigestFinal_ex, "EVP_DigestFinal_ex");
            _bind(_t.RandBytes, "RAND_bytes");
        });
    return *table;
}
} // namespace

const CryptoLibrary* Crypto() {
    return CryptoTable().Get();
}

void PreloadCrypto() {
    CryptoTable().Preload();
}

} // namespace game
