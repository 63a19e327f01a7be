#pragma once
#include <initializer_list>
#include <string>

namespace engine {

// Where an asset path lies below a content folder, whether or not a file is there; empty for paths
// that would leave the folder (absolute, "..").
std::string ConfinedAssetPath(const std::string& _contentRoot, const std::string& _assetPath);

// Where a file that lies below a content folder really is, when a symbolic link on its way takes it
// outside the folder; empty when it stays inside, is not there, or does not lie below the folder.
std::string LinkOutsideFolder(const std::string& _contentRoot, const std::string& _file);

// The file of an asset path below a content folder. A path without an extension tries the given ones
// in order. Empty when nothing is there, for paths that would leave the folder (absolute, ".."), and
// for files a symbolic link takes outside it (said in the log).
std::string ResolveAssetFile(const std::string& _contentRoot, const std::string& _assetPath,
                             std::initializer_list<const char*> _extensions);

// The last part of a path without its extension ("Sounds/BGM/01-Home.ogg" -> "01-Home").
std::string AssetName(const std::string& _assetPath);

} // namespace engine
