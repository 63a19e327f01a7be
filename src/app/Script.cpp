#include "app/Script.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {
void Say(const std::string& _s) {
    std::printf("%s\n", _s.c_str());
    std::fflush(stdout);
}
std::string At(double _t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", _t);
    return buf;
}
} // namespace

bool Script::Load(engine::Content& _content, const std::string& _file, std::string& _error) {
    struct Steps {
        std::vector<Step>& items;
        void Fields(engine::FieldVisitor& _v) { _v("items", items); }
    } steps{steps_};
    std::vector<engine::ContentError> errors;
    bool read = _content.ReadDataFile(
        _file, [&](engine::FieldVisitor& _v) { steps.Fields(_v); }, errors);
    for (auto& s : steps_)
        if (s.tap.empty() && s.log.empty())
            errors.push_back({_file, 0, "", "a step needs \"tap\" or \"log\""});
    if (!read || !errors.empty()) {
        _error.clear();
        for (auto& e : errors)
            _error += (_error.empty() ? "" : "\n") + e.Text();
        if (_error.empty()) _error = _file + ": not readable";
        return false;
    }
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    return true;
}

void Script::BeforeFrame(engine::World& _world, double _time) {
    while (next_ < steps_.size() && steps_[next_].at <= _time + 1e-9) {
        const Step& s = steps_[next_++];
        if (!s.log.empty()) Say("script " + At(s.at) + ": " + s.log);
        if (s.tap.empty()) continue;
        auto* target = _world.FindPath(s.tap);
        if (!target) {
            Say("script " + At(s.at) + ": tap " + s.tap + ": not found");
            ++failures_;
            continue;
        }
        if (!engine::ui::QueueTap(_world, target)) {
            Say("script " + At(s.at) + ": tap " + s.tap + ": found, but not shown on a canvas");
            ++failures_;
            continue;
        }
        pending_.push_back({s, s.tap});
        break; // one tap a frame, so each report names its own tap
    }
}

void Script::AfterFrame(engine::World& _world) {
    for (auto& p : pending_) {
        auto* target = _world.FindPath(p.path);
        bool took = engine::ui::TookTap(_world, target);
        auto* ui = _world.GetSystem<engine::ui::UiSystem>();
        auto* got = ui ? ui->LastTapTarget() : nullptr;
        if (took) {
            Say("script " + At(p.step.at) + ": tap " + p.path + ": found, took the tap");
        } else {
            ++failures_;
            std::string where = "nothing";
            if (got) {
                where = "[";
                where += got->Path();
                where += "]";
            }
            Say("script " + At(p.step.at) + ": tap " + p.path + ": found, but the tap went to " + where);
        }
    }
    pending_.clear();
}

} // namespace app
