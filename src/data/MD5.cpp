#include "data/MD5.h"

#include <memory>
#include <openssl/evp.h>

#include "frame/Debug.h"

namespace game {

std::string MD5::GetHash(std::string_view _text) {
    return GetHash(DataConverter::AsBytes(_text));
}

std::string MD5::GetHash(ByteSpan _bytes) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), _bytes.data(), _bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) {
        Debug::LogError("MD5 digest unavailable");
        return {};
    }
    return DataConverter::ByteToHex(ByteSpan(digest, size), true);
}

} // namespace game
