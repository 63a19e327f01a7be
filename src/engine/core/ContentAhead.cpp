// Reading ahead: a content file and the templates it includes parsed on a thread of their own (or in
// slices of frames, without threads), taken by the build when they are still what is on disk.
#include <yaml-cpp/yaml.h>

#include <chrono>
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

// One parse ahead: a file and the templates it includes, one file a step. It touches nothing of the
// Content's, so that a thread may run it.
struct Content::AheadJob {
    std::string root;
    std::vector<std::string> todo;
    std::set<std::string> seen;
    std::vector<std::shared_ptr<Prefetched>> out;

    // A bound, so that a content folder of endless includes costs no more than a large room.
    bool Done() const { return todo.empty() || seen.size() >= 64; }
    void Step() {
        std::string relative = todo.back();
        todo.pop_back();
        if (!seen.insert(relative).second) return;
        auto p = std::make_shared<Prefetched>();
        p->relative = relative;
        p->file = ConfinedAssetPath(root, relative);
        std::error_code ec;
        if (p->file.empty() || !fs::is_regular_file(p->file, ec)) return;
        p->written = fs::last_write_time(p->file, ec);
        p->size = fs::file_size(p->file, ec);
        // What the build would refuse it reports itself.
        if (ec || p->size > kMaxFileBytes || !LinkOutsideFolder(root, p->file).empty()) return;
        std::ifstream in(p->file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<ContentError> errors;
        if (!in || !ParseText(text.str(), relative, p->doc, errors) || !errors.empty()) return;
        IncludedTemplates(p->doc, todo);
        out.push_back(std::move(p));
    }
    std::vector<std::shared_ptr<Prefetched>> Finish() {
        while (!Done())
            Step();
        return std::move(out);
    }
};

void Content::Prefetch(const std::string& _relative) {
    if (prefetched_.count(_relative)) return;
    // The files and their paths are worked out here.
    auto job = std::make_shared<AheadJob>();
    job->root = root_;
    job->todo = {_relative};
    if (!ahead_.threads) {
        slicing_.push_back(std::move(job));
        return;
    }
    try {
        prefetching_.push_back(std::async(std::launch::async, [job] { return job->Finish(); }));
    } catch (const std::system_error&) {
        // No thread to spare: the build reads the files itself, as it always could.
    }
}

void Content::WorkAhead() {
    auto start = std::chrono::steady_clock::now();
    while (!slicing_.empty()) {
        auto job = slicing_.front();
        try {
            if (!job->Done()) job->Step();
        } catch (const std::exception&) {
            // Out of memory, or a file system that throws: the build reads the files itself.
            slicing_.erase(slicing_.begin());
            continue;
        }
        if (job->Done()) {
            for (auto& p : job->out)
                prefetched_[p->relative] = std::move(p);
            slicing_.erase(slicing_.begin());
        }
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() >= ahead_.sliceSeconds) break;
    }
}

bool Content::TakePrefetched(const std::string& _relative, const std::string& _file, YAML::Node& _out) {
    if (prefetching_.empty() && slicing_.empty() && prefetched_.empty()) return false;
    // A load during a parse ahead is the one it was for: waiting (or finishing it here) costs less than
    // parsing again.
    for (auto& job : slicing_) {
        try {
            for (auto& p : job->Finish())
                prefetched_[p->relative] = std::move(p);
        } catch (const std::exception&) {
            // The build reads what this one did not give.
        }
    }
    slicing_.clear();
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
