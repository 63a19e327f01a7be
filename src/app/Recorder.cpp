#include "app/Recorder.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/Script.h"
#include "engine/core/Keys.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "frame/VirtualScreen.h"

namespace app {

namespace {
// A point of the screen as a script writes it: on the 1920 x 1080 canvas, y upward.
std::string CanvasPoint(engine::Vec2 _screen) {
    const auto& area = game::VirtualScreen::screenSize;
    const float x = area.width > 0 ? (_screen.x - area.x) * game::VirtualScreen::width / area.width : 0;
    const float y = area.height > 0 ? (_screen.y - area.y) * game::VirtualScreen::height / area.height : 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f, %.1f]", double(x), double(y));
    return buf;
}

// In double quotes, as YAML reads them back.
std::string Quoted(const std::string& _text) {
    std::string out = "\"";
    for (char c : _text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
} // namespace

Recorder::~Recorder() {
    if (file_) std::fclose(file_);
}

void Recorder::Stop() {
    if (world_)
        if (auto* ui = world_->GetSystem<engine::ui::UiSystem>()) ui->onInputSeen = nullptr;
    world_ = nullptr;
}

bool Recorder::Start(engine::World& _world, const std::string& _file, std::string& _error) {
    auto* ui = _world.GetSystem<engine::ui::UiSystem>();
    if (!ui) {
        _error = "no UI to record";
        return false;
    }
    file_ = std::fopen(_file.c_str(), "w");
    if (!file_) {
        _error = _file + ": can't be written (" + std::strerror(errno) + ")";
        return false;
    }
    world_ = &_world;
    std::fputs("# recorded by escape-game --record: play it again with --script\n", file_);
    std::fflush(file_);
    using Seen = engine::ui::UiSystem::SeenInput;
    ui->onInputSeen = [this](const Seen& _in) {
        const double at = world_->GetTime().time;
        switch (_in.kind) {
        case Seen::Kind::Tap:
            if (_in.target && _in.atCentre)
                Write(at, "tap: /" + _in.target->Path());
            else
                Write(at, "tap: " + CanvasPoint(_in.at));
            break;
        case Seen::Kind::Drag:
            // A script has no drags: kept as a note, so the gap shows where the replay may differ.
            std::fprintf(file_, "# at %.2f: a drag from %s to %s (not replayed)\n", at,
                         CanvasPoint(_in.at).c_str(), CanvasPoint(_in.to).c_str());
            std::fflush(file_);
            break;
        case Seen::Kind::Key:
            Write(at, "key: " + std::string(engine::KeyName(_in.key)));
            break;
        case Seen::Kind::Text:
            Write(at, "text: " + Quoted(_in.text));
            break;
        case Seen::Kind::Wheel: {
            // A script turns whole notches over an object; a turn it cannot say so is kept as a note.
            const long notches = std::lround(_in.notches);
            if (_in.target && _in.atCentre && notches != 0 && std::labs(notches) <= Script::kMaxNotches) {
                Write(at, "wheel: " + std::to_string(notches) + ", over: /" + _in.target->Path());
            } else {
                std::fprintf(file_, "# at %.2f: a wheel turn of %g at %s (not replayed)\n", at,
                             double(_in.notches), CanvasPoint(_in.at).c_str());
                std::fflush(file_);
            }
            break;
        }
        }
    };
    return true;
}

void Recorder::Write(double _at, const std::string& _step) {
    // Never earlier than it was taken: what the tap needed is on screen by then in the replay too.
    const double at = std::ceil(_at * 100 - 1e-6) / 100;
    std::fprintf(file_, "- {at: %.2f, %s}\n", at, _step.c_str());
    std::fflush(file_);
    ++steps_;
}

} // namespace app
