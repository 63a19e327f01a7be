/*
 * Derives the list of keys a room saves its progress under, keeps that list in a text file beside
 * the room, and compares the two. Keys come from a live room object: the checker passes one that
 * is already built, while making a list first builds the room in a scratch world. The reader sorts
 * a list's lines into plain, retired, renamed and faulty ones, and the check, the rename lookup
 * and the writer all start from that result. Nothing is cached between calls, so each one reads
 * the list from disk again.
 */
#include "escape/EscSaveKeys.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/World.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

namespace game {

namespace fs = std::filesystem;

namespace {
constexpr const char* kRetired = "retired: ";
constexpr const char* kRenamed = "renamed: ";
constexpr const char* kArrow = " -> ";

bool Has(const std::vector<std::string>& _list, const std::string& _key) {
    return std::find(_list.begin(), _list.end(), _key) != _list.end();
}

// Builds a room file in a world of its own that never runs, and hands its keys on; false when the file
// does not hold a room. The content's own errors are left as they were (the check reports them).
bool KeysOfFile(engine::Content& _content, const std::string& _roomFile, std::vector<std::string>& _keys) {
    // Building the template can add errors of its own, so the earlier ones are copied here, and
    // the content is cleared and refilled with them at the end.
    auto errors = _content.Errors();
    // The current world is put back only after the inner scope has closed, so it holds whatever
    // the scratch world's construction and destruction did to it. With no world before, null is
    // put back.
    engine::World* keep = engine::World::CurrentOrNull();
    bool room = false;
    {
        // An aliasing shared_ptr with an empty owner: it points at the caller's content but never
        // deletes it. The content outlives the scratch world, which ends with this block.
        engine::World scratch(
            std::shared_ptr<engine::Content>(std::shared_ptr<engine::Content>{}, &_content));
        if (auto* root = _content.BuildTemplate(_roomFile, scratch)) {
            room = root->GetComponent<EscSystem>() != nullptr;
            // The keys are copied out as strings while the room still exists; the root is
            // destroyed on the next line.
            if (room) _keys = EscSaveKeys::Of(root);
            scratch.Destroy(root);
        }
    }
    engine::World::SetCurrent(keep);
    _content.ClearErrors();
    for (auto& e : errors)
        _content.ReportError(e);
    return room;
}
} // namespace

std::vector<std::string> EscSaveKeys::Of(engine::SceneObject* _room) {
    return EscSaveCache::SavedKeys(_room);
}

std::string EscSaveKeys::ListPath(const std::string& _roomFile) {
    return fs::path(_roomFile).replace_extension(".savekeys").generic_string();
}

// Results are appended to _out, which is not cleared first, so callers pass a fresh List. A faulty
// renamed line does not make the read fail; it lands in faults and reading goes on.
bool EscSaveKeys::Read(const std::string& _file, List& _out, std::string& _error) {
    std::ifstream in(_file);
    if (!in) {
        _error = "no save-key list";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Strips Windows line ends and trailing spaces, which would otherwise make a key differ
        // from the room's. Leading spaces stay part of the key.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind(kRetired, 0) == 0) {
            _out.retired.push_back(line.substr(std::string(kRetired).size()));
        } else if (line.rfind(kRenamed, 0) == 0) {
            const std::string both = line.substr(std::string(kRenamed).size());
            // The first arrow splits the line. "A -> B -> C" gives "A" and "B -> C", and the arrow
            // left in the second half makes it a fault. Without an arrow both halves are empty,
            // which is a fault too.
            const size_t arrow = both.find(kArrow);
            std::string from = arrow == std::string::npos ? "" : both.substr(0, arrow);
            std::string to =
                arrow == std::string::npos ? "" : both.substr(arrow + std::string(kArrow).size());
            if (from.empty() || to.empty() || from == to || to.find(kArrow) != std::string::npos)
                _out.faults.emplace_back(number, "expected \"renamed: OLD -> NEW\", two different keys");
            else
                _out.renamed.emplace_back(std::move(from), std::move(to));
        } else {
            _out.keys.push_back(line);
        }
    }
    return true;
}

void EscSaveKeys::CheckRoom(engine::ContentCheck& _check) {
    const std::string& roomFile = _check.File();
    if (roomFile.rfind("Rooms/", 0) != 0) return;
    engine::SceneObject* room = nullptr;
    // If several roots hold the component, the last one is checked; a file with none is not a room
    // and passes without a list.
    for (auto* r : _check.Roots())
        if (r->GetComponent<EscSystem>()) room = r;
    if (!room) return;
    const std::vector<std::string> keys = Of(room);
    auto& content = _check.GetContent();
    const std::string listFile = ListPath(roomFile);
    List list;
    std::string why;
    if (!Read(content.Root() + "/" + listFile, list, why)) {
        content.ReportError(
            {roomFile, 0, "", why + " beside the room (escape-game --save-keys " + roomFile + " makes it)"});
        return;
    }
    for (const auto& [line, fault] : list.faults)
        content.ReportError({listFile, line, "renamed", fault});
    std::vector<std::string> renamedFrom;
    for (const auto& [from, to] : list.renamed) {
        renamedFrom.push_back(from);
        // The target must be a key of the room as it is now, so renames do not chain: with "A ->
        // B" and "B -> C", B is no longer saved and the first line is reported. It has to become
        // "A -> C".
        if (!Has(keys, to))
            content.ReportError({listFile, 0, to,
                                 "renamed to a key the room does not save: what was saved under [" + from +
                                     "] would be lost"});
    }
    // A listed key passes if it is still saved, retired, or the old side of a rename. Keys the
    // room saves but the list lacks are not reported.
    for (const auto& key : list.keys)
        if (!Has(keys, key) && !Has(list.retired, key) && !Has(renamedFrom, key))
            content.ReportError({listFile, 0, key,
                                 "save key disappeared: progress saved under it would be lost (an object "
                                 "renamed or moved?); write \"renamed: " +
                                     key + " -> NEW\" to keep it, or mark it \"retired: " + key +
                                     "\" if that is meant"});
}

std::vector<std::pair<std::string, std::string>> EscSaveKeys::Renamed(const engine::Content& _content,
                                                                      const std::string& _roomFile) {
    List list;
    std::string why;
    if (!Read(_content.Root() + "/" + ListPath(_roomFile), list, why)) return {};
    return list.renamed;
}

bool EscSaveKeys::Make(engine::Content& _content, const std::string& _roomFile, std::string& _message) {
    // The list is written beside the room, inside the content folder and nowhere else.
    const std::string normal = fs::path(_roomFile).lexically_normal().generic_string();
    if (normal.rfind("Rooms/", 0) != 0 || normal.find("..") != std::string::npos ||
        fs::path(_roomFile).extension() != ".yaml") {
        _message = "not a room file below Rooms/: " + _roomFile;
        return false;
    }
    std::vector<std::string> keys;
    if (!KeysOfFile(_content, _roomFile, keys)) {
        _message = "not a room file: " + _roomFile;
        return false;
    }
    const std::string listFile = ListPath(_roomFile);
    const std::string file = _content.Root() + "/" + listFile;
    List old;
    std::string why;
    // The result is ignored on purpose: a room without a list yet starts from an empty one. This
    // must come before the same file is truncated for writing.
    Read(file, old, why);
    std::vector<std::string> gone, renamedFrom;
    for (const auto& rename : old.renamed)
        renamedFrom.push_back(rename.first);
    // With A and B listed and A and C saved now, B is gone. It is written back as a plain key, so
    // it turns up here again on each run until it is marked retired or renamed.
    for (const auto& key : old.keys)
        if (!Has(keys, key) && !Has(old.retired, key) && !Has(renamedFrom, key)) gone.push_back(key);

    std::ostringstream out;
    out << "# Save keys of " << _roomFile << " (escape-game --save-keys " << _roomFile
        << " writes this list).\n"
        << "# Players' progress is saved under these keys: renaming or moving an object loses it, and the\n"
        << "# content check reports a key that has disappeared. Mark one that goes on purpose \"" << kRetired
        << "KEY\", or \"" << kRenamed << "OLD" << kArrow << "NEW\" for one that moved (a resume then\n"
        << "# hands what was saved under OLD to NEW).\n";
    for (const auto& key : keys)
        out << key << "\n";
    for (const auto& key : gone)
        out << key << "\n";
    for (const auto& key : old.retired)
        out << kRetired << key << "\n";
    // Written by hand, kept as they are: each carries an older release's saves over.
    for (const auto& [from, to] : old.renamed)
        out << kRenamed << from << kArrow << to << "\n";
    std::ofstream f(file, std::ios::trunc);
    f << out.str();
    if (!f) {
        _message = "cannot write " + file;
        return false;
    }
    // The first count covers only keys the room saves now; the disappeared ones are written too
    // but counted separately.
    _message = "wrote " + listFile + " (" + std::to_string(keys.size()) + " keys)";
    if (!gone.empty()) _message += "; " + std::to_string(gone.size()) + " listed key(s) have disappeared";
    return true;
}

} // namespace game
