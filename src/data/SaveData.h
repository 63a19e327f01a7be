#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataConverter.h"
#include "data/StoredKeys.h"
#include "engine/platform/PreferenceStore.h"
#include "frame/Singleton.h"

namespace game {

// Every value the game keeps between runs. Keys are stored as their MD5, values as hexadecimal AES-128-CBC
// cipher text under a key and IV drawn once per installation and kept in a local key file.
//
// A value that cannot be read back (undecipherable, bad hex) gives the caller's default with an error
// line, and its stored text is first kept aside in "<data>/_unreadable/" so a later write cannot lose it.
// What a deciphered text must look like comes from the table of stored keys (data/StoredKeys.h): every
// value must be UTF-8 text, a key of the table also of its shape. Without a check of its own in the
// stored format, about one value in 256 enciphered under another key still deciphers under ours, to
// garbage: that garbage is caught there and read as unreadable. When a value of a group of the table
// cannot be read, the whole group is kept aside before anything can overwrite the rest.
// A key file that cannot be used is moved aside; a copy of the store is kept beside the store before
// a new key replaces the old one.
class SaveData : public Singleton<SaveData> {
  public:
    static constexpr const char* Description =
        "The encrypted preference store of the whole run (hashed keys, enciphered values).";
    static constexpr const char* ClassName = "SaveData";

    // ---- build constants of the save format (the only place they are set)
    // Seed of the key file's name (its MD5); a name, not a secret.
    static constexpr const char* PasswordFile = "escape-game/local-save-key";
    static constexpr const char* KeySaveVersion = stored::SaveDataVersion;
    static constexpr const char* CacheDirectory = "_game_cahe";
    // Byte positions, within the position line, of the numbers of the key, IV and XOR lines.
    static constexpr int32_t PositionKey = 5;
    static constexpr int32_t PositionIV = 12;
    static constexpr int32_t PositionXOR = 9;
    // The line holding the positions, and the lines each secret line may be drawn from
    // (disjoint, without the position line, all below saveLineCount).
    static constexpr int32_t positionLine = 7;
    static constexpr std::array<int32_t, 4> keyLineCandidates{2, 6, 11, 17};
    static constexpr std::array<int32_t, 4> ivLineCandidates{3, 8, 14, 19};
    static constexpr std::array<int32_t, 4> xorLineCandidates{0, 10, 13, 16};
    // Where unreadable values are kept before they can be overwritten.
    static constexpr const char* UnreadableDirectory = "_unreadable";
    // A key file is 20 short lines; more than this is read no further (the surplus is ignored anyway).
    static constexpr size_t MaxKeyFileBytes = 64 * 1024;
    // While the store is locked by another program, the pending writes are tried again this often.
    static constexpr int FlushRetryFrames = 15;

    // The secrets of a key file.
    struct LocalKeyLines {
        std::string key, iv; // 32 hexadecimal digits each, as written
        Bytes xorBytes;
    };
    // The key file's lines read by the layout above; none (with the reason) when the content is damaged.
    static std::optional<LocalKeyLines> ParseLocalKey(const std::vector<std::string>& _lines,
                                                      std::string& _why);

    static bool ExistKey(const std::string& _key);
    static void DeleteKey(const std::string& _key);
    static void SetString(const std::string& _key, const std::string& _data);
    // What a caller that stores one large value again and again keeps between stores, so that each store
    // reuses the room of the last: the cipher text and its hexadecimal form.
    struct ValueBuffers {
        Bytes cipher;
        std::string hex;
    };
    static void SetString(const std::string& _key, std::string_view _data, ValueBuffers& _buffers);
    static std::string GetString(const std::string& _key, const std::string& _default = "");
    static void SetInt(const std::string& _key, int32_t _data);
    static int32_t GetInt(const std::string& _key, int32_t _default = 0);
    static void SetFloat(const std::string& _key, float _data);
    static float GetFloat(const std::string& _key, float _default = 0.0f);
    static void SetLong(const std::string& _key, int64_t _data);
    static int64_t GetLong(const std::string& _key, int64_t _default = 0);
    static void SetBool(const std::string& _key, bool _flag);
    static bool GetBool(const std::string& _key, bool _default = false);
    static void SetByte(const std::string& _key, ByteSpan _data);
    static std::optional<Bytes> GetByte(const std::string& _key,
                                        std::optional<Bytes> _default = std::nullopt);
    // A text enciphered as raw bytes into a file (replaced atomically); false when it cannot be written.
    static bool WriteFile(const std::string& _path, const std::string& _text);
    // None when the file cannot be read or deciphered.
    static std::optional<std::string> ReadFile(const std::string& _path);
    // Wipes every value and writes the version entry again; the key file stays.
    static void ClearData();

    // Keeps the stored text of a value aside (once per distinct text) before a caller that found it
    // unusable overwrites it, with a log line naming where. Returns that place, or none.
    static std::optional<std::string> KeepUnreadable(const std::string& _key, const std::string& _why);
    // Keeps every value of a group aside now; the place of the first kept value, or none.
    static std::optional<std::string> KeepAsideTogether(const std::vector<std::string>& _keys,
                                                        const std::string& _why);

    // The store's key for a name: its MD5.
    static std::string GetKey(const std::string& _baseKey);
    // "<data directory>/_game_cahe".
    static std::string cachePath();

    // Flushes asked for while a batch lives become one commit at the end of the outermost batch.
    class Batch {
      public:
        Batch() : batch_(Store()) {}

      private:
        engine::platform::PreferenceStore::Batch batch_;
    };

    void OnCreate() override;
    void OnUpdate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("saveVersion", saveVersion,
           engine::FieldHint{}.Note(
               "the store's format number: an older store is migrated, a newer one only read"));
    }

    // For tests and tools: the loaded key and IV as hexadecimal text.
    const std::string& LocalKey() const { return localKey; }
    const std::string& LocalIV() const { return localIV; }

  private:
    int32_t saveVersion = 1;
    std::string localKey;
    std::string localIV;
    std::optional<Bytes> localXOR;
    int32_t saveLineCount = 20;
    bool initialized = false;
    int framesToRetry = 0;

    static SaveData* Self();
    // The process-wide store of the current data directory, opened on first use.
    static engine::platform::PreferenceStore& Store();
    void Initialize();
    bool LoadLocalKey(const std::string& _path, const std::string& _text);
    bool CreateLocalKey(const std::string& _path);
    bool WriteEncryptFile(const std::string& _file, ByteSpan _bytes);
    std::optional<Bytes> ReadEncryptFile(const std::string& _file);
    void StoreValue(const std::string& _key, std::string_view _data, ValueBuffers& _buffers);
    std::optional<std::string> ReadValue(const std::string& _key);
    // Why a deciphered text cannot be the value of that key, or none when it can.
    static const char* WrongShape(const std::string& _key, std::string_view _text);
    void KeepStoreBeforeNewKey();
    static bool HasEncipheredValues(engine::platform::PreferenceStore& _store);
    void KeepKeyInMemory(const std::string& _path, const std::string& _why);
    void UnreadableValue(const std::string& _key, const std::string& _why);
    void WriteVersion();
};

} // namespace game
