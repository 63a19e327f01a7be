#pragma once
#include <string>
#include <string_view>

#include "data/DataConverter.h"

namespace game {

// The MD5 digest (RFC 1321) as 32 lowercase hexadecimal digits. Class-level only.
// Empty only if the digest itself is unavailable, which is logged.
class MD5 {
  public:
    static std::string GetHash(std::string_view _text);
    static std::string GetHash(ByteSpan _bytes);
};

} // namespace game
