#include "data/SaveData.h"

#include <algorithm>
#include <random>
#include <unordered_map>

#include "data/MD5.h"
#include "data/MiniAccessor.h"
#include "engine/core/Numbers.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Files.h"
#include "frame/SystemRoot.h"

namespace game {

namespace files = engine::platform::files;
using engine::platform::PreferenceStore;

namespace {

// ParseLocalKey makes sure of 20 lines and then indexes with positionLine unchecked, so it must
// lie in 0 to 19.
static_assert(SaveData::positionLine >= 0 && SaveData::positionLine < 20);
// The three line numbers are bytes of one line; if two shared an index, the later one written
// would replace the earlier.
static_assert(SaveData::PositionKey != SaveData::PositionIV &&
              SaveData::PositionKey != SaveData::PositionXOR &&
              SaveData::PositionIV != SaveData::PositionXOR);

int32_t Draw(const std::array<int32_t, 4>& _candidates) {
    // Seeded once and shared by all calls. The distribution includes both ends, hence size() - 1:
    // four candidates give indices 0 to 3.
    static std::mt19937 engine{std::random_device{}()};
    return _candidates[std::uniform_int_distribution<size_t>(0, _candidates.size() - 1)(engine)];
}

std::string FloatText(float _value) {
    return engine::SignificantText(double(_value), 7);
}

} // namespace

// ---- the store itself

PreferenceStore& SaveData::Store() {
    const std::string dir = engine::platform::DataDirectory();
    auto* store = PreferenceStore::Current();
    // The directory is compared on each call, so a changed data directory opens the store that
    // belongs to it.
    if (!store || store->Directory() != dir) store = &PreferenceStore::Open(dir);
    return *store;
}

// Gives null without an instance, which callers must check. Initialize returns at once after its
// first run, so calling it on each access costs little and values may be used before OnCreate.
SaveData* SaveData::Self() {
    SaveData* self = Instance();
    if (self) self->Initialize();
    return self;
}

std::string SaveData::GetKey(const std::string& _baseKey) {
    // Entries are found by the hash of their name. KeySaveVersion is the exception: it is used as
    // it stands, with a plain integer as its value.
    return MD5::GetHash(_baseKey);
}

std::string SaveData::cachePath() {
    return SystemRoot::GetLocalSavePath() + "/" + CacheDirectory;
}

void SaveData::OnCreate() {
    Initialize();
    auto& store = Store();
    // A store kept in memory for this run (locked, or its key out of reach) has nothing to migrate.
    if (!store.IsPersistent()) return;
    const auto stored = store.Get(KeySaveVersion);
    const int64_t* number = stored ? std::get_if<int64_t>(&*stored) : nullptr;
    if (number && *number == saveVersion) return;
    std::string was = "none";
    if (number) {
        was = std::to_string(*number);
    } else if (stored) {
        was = "\"" + std::get<std::string>(*stored).substr(0, 16) + "\"";
    }
    // A later build's store (the player went back to an older build): this build may misread it, and must
    // not clear it. Its values are read for this run; nothing is written to it.
    if (number && *number > saveVersion) {
        store.KeepInMemory("save data version [" + was + "] is newer than this build's [" +
                               std::to_string(saveVersion) + "]; nothing is written this run",
                           true);
        return;
    }
    // Cleared only once a copy is kept, as a store whose key was lost is.
    if (HasEncipheredValues(store)) {
        auto copy = store.CopyAside("old-version");
        if (!copy) {
            store.KeepInMemory("save data version [" + was + "] can't be copied aside before it is cleared",
                               true);
            return;
        }
        Debug::LogWarning("save data version [" + was + "] -> [" + std::to_string(saveVersion) +
                          "]: kept at [" + *copy + "], clear all save data");
    } else {
        Debug::LogWarning("save data version [" + was + "] -> [" + std::to_string(saveVersion) +
                          "]: clear all save data");
    }
    store.DeleteAll();
    WriteVersion();
}

bool SaveData::HasEncipheredValues(PreferenceStore& _store) {
    // Only the version entry is plain; every other entry is cipher text.
    for (const auto& key : _store.Keys())
        if (key != KeySaveVersion) return true;
    return false;
}

void SaveData::OnUpdate() {
    // Writes a locked store refused stay pending; they are tried again now and then, never waited for.
    auto* store = PreferenceStore::Current();
    if (!store || !store->HasPendingWrites()) {
        framesToRetry = 0;
        return;
    }
    // Counts only consecutive frames with writes pending. With a limit of 3, the third such frame
    // would flush and the count would start again.
    if (++framesToRetry < FlushRetryFrames) return;
    framesToRetry = 0;
    store->Flush();
}

void SaveData::WriteVersion() {
    auto& store = Store();
    store.SetInt(KeySaveVersion, saveVersion);
    store.Flush();
}

void SaveData::Initialize() {
    if (initialized) return;
    // Set before the work, so a failure below is not tried again on the next access.
    initialized = true;
    files::CreateDirectory(cachePath());
    const std::string path = SystemRoot::GetLocalSavePath(MD5::GetHash(PasswordFile));
    auto file = files::ReadSmallFile(path, MaxKeyFileBytes);
    switch (file.status) {
    case files::ReadStatus::Missing:
        // The old store is set aside before the new key file exists. In the other order, a stop in
        // between would leave a readable key file beside values it can't decrypt, and the next
        // start would see nothing unusual.
        KeepStoreBeforeNewKey();
        CreateLocalKey(path);
        return;
    case files::ReadStatus::NotRegular:
    case files::ReadStatus::Unreadable:
        // Out of reach is not damaged: the key may be readable again next time, so nothing moves.
        KeepKeyInMemory(path, file.reason);
        return;
    case files::ReadStatus::Ok:
        break;
    }
    if (LoadLocalKey(path, file.text)) return;
    // A key file whose content is damaged is never rewritten in place: it moves aside with the values
    // it locked.
    files::MoveAside(path);
    KeepStoreBeforeNewKey();
    CreateLocalKey(path);
}

void SaveData::KeepKeyInMemory(const std::string& _path, const std::string& _why) {
    Debug::LogError("local key file can't be read now [" + _path + "]: " + _why +
                    "; save data is kept in memory for this run");
    Store().KeepInMemory();
    // A key for this run only: the values written now live and die with the in-memory store.
    auto key = DataConverter::RandomBytes(16).value_or(Bytes(16, 0));
    auto iv = DataConverter::RandomBytes(16).value_or(Bytes(16, 0));
    // Key and IV are held as upper-level text in hex, as a key file gives them, while the XOR
    // bytes are held raw.
    localKey = DataConverter::ByteToHex(key, true);
    localIV = DataConverter::ByteToHex(iv, true);
    localXOR = DataConverter::RandomBytes(16).value_or(Bytes(16, 0));
}

void SaveData::KeepStoreBeforeNewKey() {
    auto& store = Store();
    // Every entry but the version is cipher text under the key that is gone.
    if (!HasEncipheredValues(store)) return;
    auto copy = store.CopyAside("old-key");
    if (!copy) {
        // Without a copy the values stay where they are; each is kept aside when it fails to read.
        Debug::LogError("can't copy the save data of the old key; it stays in place");
        return;
    }
    Debug::LogError("save data of the old key kept at [" + *copy + "]; starting with a new key");
    store.DeleteAll();
    WriteVersion();
}

std::optional<SaveData::LocalKeyLines> SaveData::ParseLocalKey(const std::vector<std::string>& _lines,
                                                               std::string& _why) {
    // A file cut short still serves while the position line and the key and IV lines it names are there
    // and well formed: the other lines are only cover. The third line is never applied to data.
    constexpr size_t lineCount = 20;
    const bool short_ = _lines.size() < lineCount;
    auto positions = size_t(positionLine) < _lines.size()
                         ? DataConverter::HexToByte(_lines[positionLine]).value_or(Bytes{})
                         : Bytes{};
    auto lineAt = [&](int32_t _position) -> const std::string* {
        if (size_t(_position) >= positions.size() || positions[_position] >= _lines.size()) return nullptr;
        return &_lines[positions[_position]];
    };
    const std::string* keyLine = lineAt(PositionKey);
    const std::string* ivLine = lineAt(PositionIV);
    const std::string* xorLine = lineAt(PositionXOR);
    if (!keyLine || !ivLine || (!xorLine && !short_)) {
        _why = short_ ? std::to_string(_lines.size()) + " lines" : "a line number out of range";
        return std::nullopt;
    }
    if (!DataConverter::IsHex(*keyLine, 16) || !DataConverter::IsHex(*ivLine, 16)) {
        _why = "a key line is not 32 hexadecimal digits";
        return std::nullopt;
    }
    return LocalKeyLines{*keyLine, *ivLine,
                         xorLine ? DataConverter::HexToByte(*xorLine).value_or(Bytes{}) : Bytes{}};
}

bool SaveData::LoadLocalKey(const std::string& _path, const std::string& _text) {
    std::string why;
    auto loaded = ParseLocalKey(files::SplitLines(_text), why);
    if (!loaded) {
        Debug::LogError("local key file is unusable [" + _path + "]: " + why);
        return false;
    }
    localKey = loaded->key;
    localIV = loaded->iv;
    localXOR = loaded->xorBytes;
    // Read as it is and never rewritten: the lines it lacks held nothing the values need.
    if (const size_t lines = files::SplitLines(_text).size(); lines < size_t(saveLineCount))
        Debug::LogWarning("local key file has " + std::to_string(lines) + " lines of " +
                          std::to_string(saveLineCount) + "; its key and IV lines are whole and used [" +
                          _path + "]");
    return true;
}

bool SaveData::CreateLocalKey(const std::string& _path) {
    auto key = DataConverter::RandomBytes(16);
    auto iv = DataConverter::RandomBytes(16);
    auto xorBytes = DataConverter::RandomBytes(16);
    // All three are checked before any field is set, so a failure here never leaves a mix of old
    // and new key parts.
    if (!key || !iv || !xorBytes) {
        Debug::LogError("error save file.[no random bytes for a new key]");
        return false;
    }
    localKey = DataConverter::ByteToHex(*key, true);
    localIV = DataConverter::ByteToHex(*iv, true);
    localXOR = *xorBytes;
    const int32_t keyLine = Draw(keyLineCandidates);
    const int32_t ivLine = Draw(ivLineCandidates);
    const int32_t xorLine = Draw(xorLineCandidates);
    std::vector<std::string> lines;
    for (int32_t i = 0; i < saveLineCount; ++i) {
        // Each line starts as 16 random bytes, so filler lines have the same form as the key
        // lines. Zeros stand in only where filler bytes can't be drawn, as the key parts were
        // checked above.
        Bytes buffer = DataConverter::RandomBytes(16).value_or(Bytes(16, 0));
        if (i == positionLine) {
            // ParseLocalKey follows these bytes back. If 7 was drawn for the key, the byte at
            // PositionKey is 7 and the key is read from the line with index 7, counting from 0.
            buffer[PositionKey] = uint8_t(keyLine);
            buffer[PositionIV] = uint8_t(ivLine);
            buffer[PositionXOR] = uint8_t(xorLine);
        } else if (i == keyLine) {
            buffer = *key;
        } else if (i == ivLine) {
            buffer = *iv;
        } else if (i == xorLine) {
            buffer = *xorBytes;
        }
        lines.push_back(DataConverter::ByteToHex(buffer, true));
    }
    if (!files::WriteAllLines(_path, lines, files::Access::OwnerOnly)) {
        // The key stays in memory, so this run still reads what it writes.
        Debug::LogError("error save file.[can't write " + _path + "]");
        return false;
    }
    return true;
}

// ---- values

void SaveData::StoreValue(const std::string& _key, std::string_view _data, ValueBuffers& _buffers) {
    // Empty text stores nothing, and a value already under the key stays. DeleteKey is the way to
    // remove one.
    if (_data.empty()) return;
    const Bytes key = DataConverter::HexToByte(localKey).value_or(Bytes{});
    const Bytes iv = DataConverter::HexToByte(localIV).value_or(Bytes{});
    if (!DataConverter::EncodeAesInto(DataConverter::AsBytes(_data), key, iv, _buffers.cipher)) {
        Debug::LogError("can't encrypt save data [" + _key + "]");
        return;
    }
    // The buffers belong to the caller, so one that stores many values can pass the same pair
    // again instead of allocating for each.
    DataConverter::ByteToHexInto(_buffers.cipher, _buffers.hex, true);
    auto& store = Store();
    store.SetString(GetKey(_key), _buffers.hex);
    store.Flush();
}

// Gives none for a missing, empty or unreadable value, so getters need no separate error path.
// Only the unreadable ones are logged and handed to UnreadableValue; the stored entry itself is
// not changed.
std::optional<std::string> SaveData::ReadValue(const std::string& _key) {
    auto value = Store().Get(GetKey(_key));
    if (!value) return std::nullopt;
    const auto* text = std::get_if<std::string>(&*value);
    if (!text) {
        Debug::LogError("save data is not text [" + _key + "]");
        UnreadableValue(_key, "not text");
        return std::nullopt;
    }
    if (text->empty()) return std::nullopt;
    std::optional<Bytes> plain;
    // The hex test has to come first, because the result of HexToByte is dereferenced without a
    // check. Anything else leaves plain empty and counts as not decryptable.
    if (text->size() % 2 == 0 && DataConverter::IsHex(*text, text->size() / 2)) {
        plain = DataConverter::DecodeAesFromMemory(*DataConverter::HexToByte(*text), localKey, localIV);
    }
    if (!plain) {
        Debug::LogError("can't decrypt save data [" + _key + "]");
        UnreadableValue(_key, "can't decrypt");
        return std::nullopt;
    }
    std::string plainText = DataConverter::AsText(*plain);
    // Text can decrypt and still not be what belongs under this key; it is then handled like a
    // failed decryption.
    if (const char* wrong = WrongShape(_key, plainText)) {
        Debug::LogError("can't decrypt save data [" + _key + "]: " + wrong);
        UnreadableValue(_key, wrong);
        return std::nullopt;
    }
    return plainText;
}

const char* SaveData::WrongShape(const std::string& _key, std::string_view _text) {
    if (!DataConverter::IsUtf8(DataConverter::AsBytes(_text))) return "not UTF-8 text";
    const StoredKey* known = FindStoredKey(_key);
    switch (known ? known->shape : StoredKey::Shape::Json) {
    case StoredKey::Shape::Plain:
    case StoredKey::Shape::Json:
        return nullptr;
    case StoredKey::Shape::Line:
        for (unsigned char c : _text)
            if (c < 0x20 || c == 0x7F) return "not a line of text";
        return nullptr;
    case StoredKey::Shape::Integer: {
        int64_t value = 0;
        if (!engine::ReadNumber(_text, value)) return "not an integer";
        return nullptr;
    }
    }
    return nullptr;
}

void SaveData::UnreadableValue(const std::string& _key, const std::string& _why) {
    const StoredKey* known = FindStoredKey(_key);
    if (known && known->group != StoredKey::Group::None) {
        KeepAsideTogether(StoredKeysOf(known->group), "[" + _key + "] " + _why);
        return;
    }
    KeepUnreadable(_key, _why);
}

std::optional<std::string> SaveData::KeepAsideTogether(const std::vector<std::string>& _keys,
                                                       const std::string& _why) {
    std::optional<std::string> first;
    for (const auto& key : _keys) {
        auto kept = KeepUnreadable(key, _why);
        // The path returned is that of the first copy that succeeded, which need not be the first
        // key's.
        if (!first) first = kept;
    }
    return first;
}

// Copies the raw stored value, still encrypted, to a file and leaves the entry in the store. It
// gives the path, or none when there is nothing to keep or the write fails.
std::optional<std::string> SaveData::KeepUnreadable(const std::string& _key, const std::string& _why) {
    const std::string hashed = GetKey(_key);
    auto value = Store().Get(hashed);
    if (!value) return std::nullopt;
    // An integer where text belongs is kept as its decimal text, under a name that says so.
    const auto* stored = std::get_if<std::string>(&*value);
    const std::string text = stored ? *stored : std::to_string(std::get<int64_t>(*value));
    if (text.empty()) return std::nullopt;
    const std::string dir = SystemRoot::GetLocalSavePath(UnreadableDirectory);
    // The name holds a hash of the content, so reading the same damaged value again finds the
    // existing file, while a different value under the same key gets a file of its own. The hash
    // does not cover the newline added on writing.
    const std::string path = dir + "/" + hashed + "-" + MD5::GetHash(text) + (stored ? ".hex" : ".int");
    if (files::Exists(path)) return path;
    if (!files::CreateDirectory(dir) || !files::WriteAllText(path, text + "\n", files::Access::OwnerOnly)) {
        Debug::LogError("can't keep unreadable save data [" + _key + "] aside");
        return std::nullopt;
    }
    Debug::LogWarning("kept save data [" + _key + "] (" + _why + ") at [" + path + "]");
    return path;
}

bool SaveData::ExistKey(const std::string& _key) {
    // Only looks for the entry and does not decrypt it, so a key may exist while its getter gives
    // the default.
    return Store().HasKey(GetKey(_key));
}

void SaveData::DeleteKey(const std::string& _key) {
    auto& store = Store();
    store.DeleteKey(GetKey(_key));
    store.Flush();
}

void SaveData::SetString(const std::string& _key, const std::string& _data) {
    ValueBuffers buffers;
    if (auto* self = Self()) self->StoreValue(_key, _data, buffers);
}

void SaveData::SetString(const std::string& _key, std::string_view _data, ValueBuffers& _buffers) {
    if (auto* self = Self()) self->StoreValue(_key, _data, _buffers);
}

std::string SaveData::GetString(const std::string& _key, const std::string& _default) {
    auto* self = Self();
    auto text = self ? self->ReadValue(_key) : std::nullopt;
    // A record's text is as large as its room: handed over, not copied.
    return text ? std::move(*text) : _default;
}

void SaveData::SetInt(const std::string& _key, int32_t _data) {
    SetString(_key, std::to_string(_data));
}

int32_t SaveData::GetInt(const std::string& _key, int32_t _default) {
    auto* self = Self();
    auto text = self ? self->ReadValue(_key) : std::nullopt;
    if (!text) return _default;
    // The text is wrapped as a JSON string to share the conversion used for JSON fields. Text that
    // does not convert gives the default.
    auto v = mini::ToInteger(JsonTree(*text), INT32_MIN, INT32_MAX);
    return v ? int32_t(*v) : _default;
}

void SaveData::SetLong(const std::string& _key, int64_t _data) {
    SetString(_key, std::to_string(_data));
}

int64_t SaveData::GetLong(const std::string& _key, int64_t _default) {
    auto* self = Self();
    auto text = self ? self->ReadValue(_key) : std::nullopt;
    if (!text) return _default;
    return mini::ToInteger(JsonTree(*text), INT64_MIN, INT64_MAX).value_or(_default);
}

void SaveData::SetFloat(const std::string& _key, float _data) {
    SetString(_key, FloatText(_data));
}

float SaveData::GetFloat(const std::string& _key, float _default) {
    auto* self = Self();
    auto text = self ? self->ReadValue(_key) : std::nullopt;
    if (!text) return _default;
    auto v = mini::ToReal(JsonTree(*text));
    return v ? float(*v) : _default;
}

void SaveData::SetBool(const std::string& _key, bool _flag) {
    Debug::LogWarning("SetBool[" + _key + "] Flag[" + Debug::Bool(_flag) + "]");
    SetInt(_key, _flag ? 1 : 0);
}

bool SaveData::GetBool(const std::string& _key, bool _default) {
    // The default travels as 1 or 0 through GetInt. Only 1 is true, so a stored 2 reads as false
    // whatever the default.
    return GetInt(_key, _default ? 1 : 0) == 1;
}

void SaveData::SetByte(const std::string& _key, ByteSpan _data) {
    SetString(_key, DataConverter::ByteToHex(_data, true));
}

std::optional<Bytes> SaveData::GetByte(const std::string& _key, std::optional<Bytes> _default) {
    auto* self = Self();
    auto text = self ? self->ReadValue(_key) : std::nullopt;
    if (!text) return _default;
    // The default covers only a value that is absent or unreadable; text that is not hex gives
    // none instead.
    return DataConverter::HexToByte(*text);
}

void SaveData::ClearData() {
    auto* self = Self();
    if (!self) return;
    Store().DeleteAll();
    // DeleteAll removes the version too. Without writing it back, the next OnCreate would read 0
    // as the stored version.
    self->WriteVersion();
}

// ---- files

bool SaveData::WriteEncryptFile(const std::string& _file, ByteSpan _bytes) {
    // Files hold the cipher bytes as they are, not as hex like the store's values, and use the
    // same key and IV.
    auto cipher = DataConverter::EncodeAesFromMemory(_bytes, localKey, localIV);
    if (!cipher) {
        Debug::LogError("can't encrypt file [" + _file + "]");
        return false;
    }
    return files::WriteAllBytes(_file, *cipher);
}

std::optional<Bytes> SaveData::ReadEncryptFile(const std::string& _file) {
    auto bytes = files::ReadAllBytes(_file);
    if (!bytes) return std::nullopt;
    auto plain = DataConverter::DecodeAesFromMemory(*bytes, localKey, localIV);
    // A file that fails to decrypt is logged and stays where it is; no copy is put aside as for
    // values. A file that can't be read gives none without a log line here.
    if (!plain) Debug::LogError("can't decrypt file [" + _file + "]");
    return plain;
}

bool SaveData::WriteFile(const std::string& _path, const std::string& _text) {
    auto* self = Self();
    return self && self->WriteEncryptFile(_path, DataConverter::AsBytes(_text));
}

std::optional<std::string> SaveData::ReadFile(const std::string& _path) {
    auto* self = Self();
    auto bytes = self ? self->ReadEncryptFile(_path) : std::nullopt;
    if (!bytes) return std::nullopt;
    return DataConverter::AsText(*bytes);
}

} // namespace game
