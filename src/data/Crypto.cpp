#include "data/Crypto.h"

#include <string>

#include "engine/platform/SharedLibrary.h"
#include "frame/Debug.h"

namespace game {

namespace {
struct Loaded {
    CryptoLibrary table{};
    bool ok = false;
    Loaded() {
        std::string error;
        void* library = engine::platform::OpenSharedLibrary({"libcrypto.so.3", "libcrypto.so"}, error);
        if (!library) {
            Debug::LogError("no cipher: libcrypto can't be loaded: " + error);
            return;
        }
        ok = true;
        auto bind = [&](auto& _fn, const char* _name) {
            _fn = reinterpret_cast<std::remove_reference_t<decltype(_fn)>>(
                engine::platform::SharedSymbol(library, _name));
            if (!_fn && ok) Debug::LogError(std::string("no cipher: libcrypto lacks ") + _name);
            ok = ok && _fn;
        };
        auto& t = table;
        bind(t.CIPHER_fetch, "EVP_CIPHER_fetch");
        bind(t.aes_128_cbc, "EVP_aes_128_cbc");
        bind(t.aes_128_ecb, "EVP_aes_128_ecb");
        bind(t.aes_192_cbc, "EVP_aes_192_cbc");
        bind(t.aes_192_ecb, "EVP_aes_192_ecb");
        bind(t.aes_256_cbc, "EVP_aes_256_cbc");
        bind(t.aes_256_ecb, "EVP_aes_256_ecb");
        bind(t.CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
        bind(t.CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
        bind(t.CipherInit_ex, "EVP_CipherInit_ex");
        bind(t.CIPHER_CTX_set_padding, "EVP_CIPHER_CTX_set_padding");
        bind(t.CipherUpdate, "EVP_CipherUpdate");
        bind(t.CipherFinal_ex, "EVP_CipherFinal_ex");
        bind(t.MD_fetch, "EVP_MD_fetch");
        bind(t.md5, "EVP_md5");
        bind(t.MD_CTX_new, "EVP_MD_CTX_new");
        bind(t.MD_CTX_free, "EVP_MD_CTX_free");
        bind(t.DigestInit_ex, "EVP_DigestInit_ex");
        bind(t.DigestUpdate, "EVP_DigestUpdate");
        bind(t.DigestFinal_ex, "EVP_DigestFinal_ex");
        bind(t.RandBytes, "RAND_bytes");
    }
};
} // namespace

const CryptoLibrary* Crypto() {
    static Loaded lib;
    return lib.ok ? &lib.table : nullptr;
}

} // namespace game
