// Reading ahead: a content file and the templates it includes parsed on a thread of their own, taken
// by the build when they are still what is on disk.
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/AssetFile.h"
#include "engine/core/Content.h"
#include "engine/core/ContentYaml.h"

namespace fs = std::filesystem;

namespace engine {

using namespace content_detail;

namespace {
// The templates a parsed file includes, as written.
void IncludedTemplates(const YAML::Node& _n, std::vector<std::string>& _out) {
    if (_n.IsMap()) {
        for (auto kv : _n) {
            if (kv.first.IsScalar() && kv.first.Scalar() == "template" && kv.second.IsScalar())
                _out.push_back(kv.second.Scalar());
            IncludedTemplates(kv.second, _out);
        }
    } else if (_n.IsSequence()) {
        for (auto e : _n)
            IncludedTemplates(e, _out);
    }
}
} // namespace

struct Content::Prefetched {
    std::string relative, file;
    fs::file_time_type written;
    uintmax_t size = 0;
    YAML::Node doc;
};

void Content::Prefetch(const std::string& _relative) {
    if (prefetched_.count(_relative)) return;
    // The files and their paths are worked out here; the thread touches nothing of this object's.
    std::string root = root_;
    try {
        prefetching_.push_back(std::async(std::launch::async, [root, first = _relative] {
            std::vector<std::shared_ptr<Prefetched>> out;
            std::vector<std::string> todo{first};
            std::set<std::string> seen;
            // A bound, so that a content folder of endless includes costs no more than a large room.
            while (!todo.empty() && seen.size() < 64) {
                std::string relative = todo.back();
                todo.pop_back();
                if (!seen.insert(relative).second) continue;
                auto p = std::make_shared<Prefetched>();
                p->relative = relative;
                p->file = ConfinedAssetPath(root, relative);
                std::error_code ec;
                if (p->file.empty() || !fs::is_regular_file(p->file, ec)) continue;
                p->written = fs::last_write_time(p->file, ec);
                p->size = fs::file_size(p->file, ec);
                // What the build would refuse it reports itself.
                if (ec || p->size > kMaxFileBytes || !LinkOutsideFolder(root, p->file).empty()) continue;
                std::ifstream in(p->file, std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                std::vector<ContentError> errors;
                if (!in || !ParseText(text.str(), relative, p->doc, errors) || !errors.empty()) continue;
                IncludedTemplates(p->doc, todo);
                out.push_back(std::move(p));
            }
            return out;
        }));
    } catch (const std::system_error&) {
        // No thread to spare: the build reads the files itself, as it always could.
    }
}

bool Content::TakePrefetched(const std::string& _relative, const std::string& _file, YAML::Node& _out) {
    if (prefetching_.empty() && prefetched_.empty()) return false;
    // A load during a parse ahead is the one it was for: waiting costs less than parsing again.
    for (auto& job : prefetching_) {
        try {
            for (auto& p : job.get())
                prefetched_[p->relative] = std::move(p);
        } catch (const std::exception&) {
            // Nothing parsed ahead then (out of memory, a thread refused): the build reads the files.
        }
    }
    prefetching_.clear();
    auto it = prefetched_.find(_relative);
    if (it == prefetched_.end()) return false;
    std::shared_ptr<Prefetched> p = std::move(it->second);
    prefetched_.erase(it);
    std::error_code ec;
    if (p->file != _file || fs::last_write_time(_file, ec) != p->written || ec ||
        fs::file_size(_file, ec) != p->size || ec)
        return false;
    _out = std::move(p->doc);
    takenAhead_.insert(_relative);
    return true;
}

} // namespace engine
