/*
 * Turns an asset path into a file below a content folder, by text rules first and the disk second.
 * ConfinedAssetPath refuses a path by its parts without asking the disk, and ResolveAssetFile
 * looks for files at what it returns.
 */
#include "engine/platform/AssetFile.h"

#include <filesystem>
#include <system_error>

namespace engine::platform {

namespace fs = std::filesystem;

std::string ConfinedAssetPath(const std::string& _contentRoot, const std::string& _assetPath) {
    if (_assetPath.empty()) return {};
    fs::path relative(_assetPath);
    if (relative.is_absolute() || relative.has_root_name()) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    return (fs::path(_contentRoot) / relative).string();
}

std::string ResolveAssetFile(const std::string& _contentRoot, const std::string& _assetPath,
                             std::initializer_list<const char*> _extensions) {
    std::string confined = ConfinedAssetPath(_contentRoot, _assetPath);
    if (confined.empty()) return {};
    fs::path relative(_assetPath);
    fs::path base(confined);
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base.string();
    if (!relative.has_extension()) {
        for (const char* ext : _extensions) {
            // The extension goes onto the whole name: "Sounds/Click" with ".ogg" tests
            // "Sounds/Click.ogg". A name such as "v1.2" counts as having an extension and gets
            // none added.
            fs::path candidate = base;
            candidate += ext;
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
        }
    }
    return {};
}

std::string AssetName(const std::string& _assetPath) {
    return fs::path(_assetPath).stem().string();
}

} // namespace engine::platform
