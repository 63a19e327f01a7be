/*
 * Turns asset paths into files on disk in two stages: first the path's text alone is checked, then
 * where links really lead. ResolveAssetFile runs both, the second on each candidate that exists,
 * so a path that fails the first never reaches the disk. No state is kept between calls.
 */
#include "engine/core/AssetFile.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

std::string ConfinedAssetPath(const std::string& _contentRoot, const std::string& _assetPath) {
    if (_assetPath.empty()) return {};
    fs::path relative(_assetPath);
    // Joining an absolute path with / would drop the content root and keep only the right-hand
    // side.
    if (relative.is_absolute() || relative.has_root_name()) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    return (fs::path(_contentRoot) / relative).string();
}

namespace {
// The path relative to a folder, or empty when it is not below it.
std::string Below(const fs::path& _file, const fs::path& _folder) {
    std::string rel = _file.lexically_relative(_folder).generic_string();
    return rel.empty() || rel == "." || rel.rfind("..", 0) == 0 ? std::string() : rel;
}
} // namespace

std::string LinkOutsideFolder(const std::string& _contentRoot, const std::string& _file) {
    std::error_code ec;
    fs::path root = fs::absolute(_contentRoot, ec).lexically_normal();
    fs::path file = fs::absolute(_file, ec).lexically_normal();
    if (ec || Below(file, root).empty()) return {};
    // The root is resolved too: if /c links to /d, then /c/a.png really is /d/a.png, which lies
    // below /d and counts as inside.
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return {};
    fs::path real = fs::canonical(file, ec);
    if (ec) return {};
    return Below(real, realRoot).empty() ? real.string() : std::string();
}

std::string ResolveAssetFile(const std::string& _contentRoot, const std::string& _assetPath,
                             std::initializer_list<const char*> _extensions) {
    std::string confined = ConfinedAssetPath(_contentRoot, _assetPath);
    if (confined.empty()) return {};
    fs::path relative(_assetPath);
    fs::path base(confined);
    auto found = [&](const fs::path& _candidate) {
        std::error_code ec;
        if (!fs::is_regular_file(_candidate, ec)) return false;
        std::string outside = LinkOutsideFolder(_contentRoot, _candidate.string());
        if (outside.empty()) return true;
        Log::Warning("asset [" + _assetPath + "] is a link to [" + outside +
                     "], outside the content folder: refused");
        // Only this candidate is refused; the search goes on with any extension left to try.
        return false;
    };
    if (found(base)) return base.string();
    if (!relative.has_extension()) {
        for (const char* ext : _extensions) {
            fs::path candidate = base;
            // Adds to the name's own text: Home becomes Home.ogg, where / would give Home/.ogg.
            candidate += ext;
            if (found(candidate)) return candidate.string();
        }
    }
    return {};
}

std::string AssetName(const std::string& _assetPath) {
    // Only the last extension goes: a.b.ogg gives a.b.
    return fs::path(_assetPath).stem().string();
}

} // namespace engine
