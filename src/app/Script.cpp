#include "app/Script.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdio>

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

bool Script::Load(const std::string& _file, std::string& _error) {
    YAML::Node doc;
    try {
        doc = YAML::LoadFile(_file);
    } catch (const YAML::Exception& e) {
        _error = _file + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg;
        return false;
    }
    if (!doc.IsSequence()) {
        _error = _file + ": a script is a list of steps such as - {at: 2.5, tap: /Scene/Button}";
        return false;
    }
    for (auto n : doc) {
        Step s;
        s.line = n.Mark().line + 1;
        try {
            if (!n.IsMap() || !n["at"]) throw std::runtime_error("a step needs \"at\" (seconds)");
            s.at = n["at"].as<double>();
            if (n["tap"]) s.tap = n["tap"].as<std::string>();
            if (n["log"]) s.log = n["log"].as<std::string>();
            if (s.tap.empty() && s.log.empty()) throw std::runtime_error("a step needs \"tap\" or \"log\"");
            for (auto kv : n) {
                auto k = kv.first.Scalar();
                if (k != "at" && k != "tap" && k != "log") throw std::runtime_error("unknown key [" + k + "]");
            }
        } catch (const std::exception& e) {
            _error = _file + ":" + std::to_string(s.line) + ": " + e.what();
            return false;
        }
        steps_.push_back(s);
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
            Say("script " + At(p.step.at) + ": tap " + p.path + ": found, but the tap went to " +
                (got ? "[" + got->Path() + "]" : "nothing"));
        }
    }
    pending_.clear();
}

} // namespace app
