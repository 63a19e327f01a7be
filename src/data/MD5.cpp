#include "data/MD5.h"

#include <memory>

#include "data/Crypto.h"

#include "frame/Debug.h"

namespace game {

std::string MD5::GetHash(std::string_view _text) {
    return GetHash(DataConverter::AsBytes(_text));
}

std::string MD5::GetHash(ByteSpan _bytes) {
    const CryptoLibrary* c = Crypto();
    if (!c) {
        Debug::LogError("MD5 digest unavailable");
        return {};
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(c->MD_CTX_new(), c->MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Fetched once: a lookup by name at every digest costs more than the digest of a key name.
    static const EVP_MD* const md5 = c->MD_fetch(nullptr, "MD5", nullptr);
    if (!ctx || c->DigestInit_ex(ctx.get(), md5 ? md5 : c->md5(), nullptr) != 1 ||
        c->DigestUpdate(ctx.get(), _bytes.data(), _bytes.size()) != 1 ||
        c->DigestFinal_ex(ctx.get(), digest, &size) != 1) {
        Debug::LogError("MD5 digest unavailable");
        return {};
    }
    return DataConverter::ByteToHex(ByteSpan(digest, size), true);
}

} // namespace game
