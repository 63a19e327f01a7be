#pragma once

// The scenes the game changes between, by the names of their files (content/Scenes/<name>.yaml).
namespace game::scenes {

// Holds the objects that live for the whole run; the first scene, and the one the others leave from.
inline constexpr const char* Initialize = "Initialize";
inline constexpr const char* Title = "Title";
inline constexpr const char* Home = "Home";
// Plays a chapter's room.
inline constexpr const char* Escape = "Escape";
inline constexpr const char* Profile = "Profile";
// A developer scene: a room played outside the chapter flow (--room).
inline constexpr const char* RoomPreview = "RoomPreview";
// The plain screen shown when no scene can be; built by the sequencer, it has no file.
inline constexpr const char* Error = "Error";

} // namespace game::scenes
