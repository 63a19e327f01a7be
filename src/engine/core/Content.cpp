#include "engine/core/Content.h"

#include "engine/core/AssetFile.h"
#include "engine/core/Log.h"

// The content code by concern: ContentParse.cpp reads and parses files, ContentBuild.cpp builds
// objects from them, ContentCheck.cpp runs the checker's rules, ContentAhead.cpp parses ahead.

namespace engine {

std::string ContentError::Text() const {
    std::string s = file;
    if (line > 0) s.append(":").append(std::to_string(line));
    if (line > 0 && column > 0) s.append(":").append(std::to_string(column));
    if (!field.empty()) s += ": " + field;
    s += ": " + message;
    return s;
}

Content::Content(std::string _root) : root_(std::move(_root)) {}
// Prefetches still running are waited for: a future from std::async blocks in its destructor until
// its thread is done.
Content::~Content() = default;

// Logs at once and stores. Code that later cuts errors_ back removes the entry, but the log line
// stays.
void Content::ReportError(ContentError _error) {
    Log::Error("content: " + _error.Text());
    errors_.push_back(std::move(_error));
}

std::string Content::AssetPath(const std::string& _relative) const {
    return ConfinedAssetPath(root_, _relative);
}

// Pictures and sounds may be named without their extension, as the loaders allow.
static const std::initializer_list<const char*> kAssetExtensions = {".png", ".svg", ".ogg", ".wav"};

bool Content::AssetExists(const std::string& _relative) const {
    return !ResolveAssetFile(root_, _relative, kAssetExtensions).empty();
}

std::string Content::AssetLinkOutside(const std::string& _relative) const {
    std::string file = AssetPath(_relative);
    if (file.empty()) return {};
    std::string outside = LinkOutsideFolder(root_, file);
    for (auto it = kAssetExtensions.begin(); outside.empty() && it != kAssetExtensions.end(); ++it)
        outside = LinkOutsideFolder(root_, file + *it);
    return outside;
}

} // namespace engine
