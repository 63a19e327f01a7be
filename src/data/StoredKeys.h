#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Every value the game keeps under a fixed name, in one table: its name, what its text must look
// like, and the values it only means something with. The store checks each value it reads against its
// shape, keeps a group aside together when one of it cannot be read, and the state cache writes and
// deletes its record by the group; the reference for authors lists the table.
struct StoredKey {
    enum class Shape {
        Plain,   // a plain integer under its plain name (the version row only)
        Line,    // a text without control characters (names, identifiers, lists joined by commas)
        Integer, // the decimal text SetInt, SetLong and SetBool write
        Json,    // a JSON text; the reader checks its members
    };
    enum class Group {
        None,
        EscapeRecord, // the escape in progress
    };
    const char* name;
    Shape shape;
    Group group;
    const char* holds; // for the docs
};

namespace stored {
inline constexpr const char* SaveDataVersion = "SaveDataVersion";
inline constexpr const char* ClearEscapes = "ClearEscapes";
inline constexpr const char* SaveOption = "SaveOption";
inline constexpr const char* SkipReadOnly = "SkipReadOnly";
inline constexpr const char* AdBannerStatus = "AdBannerStatus";
inline constexpr const char* CacheEscapeID = "CacheEscapeID";
inline constexpr const char* CacheEscapeData = "CacheEscapeData";
inline constexpr const char* CacheEscapeActiveView = "CacheEscapeActiveView";
inline constexpr const char* CacheEscapeBGM = "CacheEscapeBGM";
inline constexpr const char* CacheEscapeTime = "CacheEscapeTime";
inline constexpr const char* CacheEscapeForceInit = "CacheEscapeForceInit";
inline constexpr const char* CacheEscapeVersion = "CacheEscapeVersion";

using Shape = StoredKey::Shape;
using Group = StoredKey::Group;
// A group's keys stand in the order its record is deleted.
inline constexpr StoredKey Keys[] = {
    {SaveDataVersion, Shape::Plain, Group::None,
     "the version of the save format (1); not hashed, not enciphered"},
    {ClearEscapes, Shape::Line, Group::None, "the cleared chapters' IDs joined with \",\""},
    {SaveOption, Shape::Json, Group::None, "the options: `{\"bgm\":…,\"se\":…,\"vibrate\":…}`"},
    {SkipReadOnly, Shape::Integer, Group::None,
     "1 when the talk window's Skip passes only talks already read; missing or else: every talk"},
    {AdBannerStatus, Shape::Integer, Group::None, "the banner switch: 1 on, 0 off, missing on"},
    {CacheEscapeID, Shape::Line, Group::EscapeRecord, "the chapter of the escape in progress"},
    {CacheEscapeData, Shape::Json, Group::EscapeRecord,
     "a JSON object from component keys (\"/View2/Safe/Safe\") to their states"},
    {CacheEscapeActiveView, Shape::Line, Group::EscapeRecord, "the key of the view shown at the save"},
    {CacheEscapeBGM, Shape::Line, Group::EscapeRecord, "the room's music at the save; missing for none"},
    {CacheEscapeTime, Shape::Integer, Group::EscapeRecord, "the Unix time of the save"},
    {CacheEscapeForceInit, Shape::Integer, Group::EscapeRecord,
     "1 when the chapter is to be played again from its beginning"},
    {CacheEscapeVersion, Shape::Integer, Group::EscapeRecord,
     "the record's version; written only above 1, missing reads as 1"},
};
} // namespace stored

// The entry of a fixed name, or none for a name the content chose (a story flag).
const StoredKey* FindStoredKey(std::string_view _name);
// The keys of a group, in the table's order.
std::vector<std::string> StoredKeysOf(StoredKey::Group _group);
// The table as Markdown, for the reference.
std::string StoredKeysTable();

} // namespace game
