/*
 * Sets up a headless world for a test, drives it frame by frame and searches the log it captured.
 * The constructor hooks the log before building the world, so messages from the build are kept
 * too. State that outlives a world is reset when the first live world starts and when the last one
 * ends. Input helpers queue an event, step one frame and then ask the UI what took it.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"
#include "engine/platform/Device.h"
#include "engine/ui/UiSystem.h"
#include "frame/GameTime.h"
#include "frame/SceneInitialize.h"
#include "frame/SceneMain.h"
#include "frame/SystemRoot.h"
#include "frame/VirtualScreen.h"
#include "game/GameTypes.h"

namespace test {

namespace {
int g_liveWorlds = 0; // a test may hold a second world beside its fixture's
}

TestWorld::TestWorld(const std::string& _contentRoot, engine::platform::ScreenInfo _screen) {
    engine::Log::SetConsole(false);
    sink_ = engine::Log::AddSink([this](engine::LogLevel _l, std::string_view _t) {
        lines_.push_back(std::string(engine::Log::LevelName(_l)) + ": " + std::string(_t));
    });
    // A safe area still 1920 wide on a screen of another width is widened or cut to the whole
    // screen: 800x600 gives {0, 0, 800, 600}.
    if (_screen.safeArea.width == 1920 && _screen.width != 1920)
        _screen.safeArea = {0, 0, float(_screen.width), float(_screen.height)};
    // Each test is a fresh run: the process-wide state a run sets starts over.
    if (g_liveWorlds++ == 0) ResetProcessState();
    // Set for every world, since a second one beside a live world skips the reset above.
    game::SystemRoot::initializing = true;
    engine::platform::Screen::Set(_screen);
    world_ = game::MakeWorld(_contentRoot);
    engine::World::SetCurrent(world_.get());
}

TestWorld::~TestWorld() {
    // The world goes while it is still current and the sink still listens; the sink goes last, as
    // it writes into this object's lines_.
    world_.reset();
    engine::World::SetCurrent(nullptr);
    if (--g_liveWorlds == 0) ResetProcessState();
    engine::Log::RemoveSink(sink_);
}

void TestWorld::ResetProcessState() {
    engine::platform::Device::Reset();
    engine::platform::Screen::Set({});
    auto& mixer = engine::audio::Mixer::Current();
    mixer.StopAll();
    mixer.SetPaused(false);
    game::GameTime::clockOverride = nullptr;
    // Class-level state of the boot and the sequencer lives for a program run.
    game::SystemRoot::initializing = true;
    game::SceneMain::SetNextSceneArgument(0, {});
    game::SceneInitialize::firstScene = "Title";
    game::VirtualScreen::displayRatio = {1, 1};
    game::VirtualScreen::displayRatio2 = {1, 1};
    game::VirtualScreen::screenSize = {0, 0, float(game::VirtualScreen::width),
                                       float(game::VirtualScreen::height)};
}

std::vector<engine::SceneObject*> TestWorld::Load(const std::string& _yaml) {
    std::vector<engine::SceneObject*> roots;
    content().BuildText(_yaml, "inline", *world_, roots);
    for (auto* r : roots)
        r->SetParent(nullptr); // attach to the active scene, which makes it live
    return roots;
}

void TestWorld::LoadScene(const std::string& _name) {
    world_->LoadSceneNow(_name, engine::LoadMode::Single);
}

bool TestWorld::Tap(const std::string& _path) {
    auto* o = Find(_path);
    // EXPECT_NE records the failure but does not stop the test, so the return still guards against
    // null.
    EXPECT_NE(o, nullptr) << "no object at " << _path;
    return o && Tap(o);
}

bool TestWorld::Tap(engine::SceneObject* _object) {
    if (!engine::ui::QueueTap(*world_, _object)) return false;
    // The frame may destroy the tapped object; the reference then tests false and the tap counts
    // as not taken.
    engine::Ref<engine::SceneObject> keep(_object);
    world_->Step();
    return keep && engine::ui::TookTap(*world_, keep.get());
}

engine::SceneObject* TestWorld::Wheel(engine::Vec2 _at, float _notches) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Wheel;
    e.position = _at;
    e.wheel = _notches;
    world_->QueueInput(e);
    world_->Step();
    auto* ui = world_->GetSystem<engine::ui::UiSystem>();
    return ui ? ui->LastTapTarget() : nullptr;
}

bool TestWorld::HasLine(const std::string& _part) const {
    return IndexOf(_part) >= 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
size_t TestWorld::CountLines(const std::string& _part) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l.find(_part) != std::string::npos) ++n;
    return n;
}

int TestWorld::IndexOf(const std::string& _part, int _from) const {
    // A negative _from starts at 0. To check order, pass the earlier hit plus one; a miss there
    // gives -1 + 1 = 0 and searches from the top, so test the first result as well.
    for (size_t i = size_t(std::max(0, _from)); i < lines_.size(); ++i)
        if (lines_[i].find(_part) != std::string::npos) return int(i);
    return -1;
}

} // namespace test
