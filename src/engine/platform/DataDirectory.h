#pragma once
#include <string>

namespace engine::platform {

// The game's persistent data folder: a setting, else $XDG_DATA_HOME/escape-game (~/.local/share/escape-game).
std::string DataDirectory();
void SetDataDirectory(const std::string& _dir);

} // namespace engine::platform
