// Pictures decoded by the workers and drawn the frame they come; the pictures' byte budget.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/DrawListRenderer.h"
#include "engine/backend/sdl/DummyWindow.h"
#include "engine/backend/sdl/SdlAssets.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "support/ThreadCount.h"

using namespace engine;
using engine::DrawCommand;
using engine::DrawList;
using engine::ui::PictureNeed;
namespace fs = std::filesystem;

namespace {

constexpr int W = 128, H = 64;
constexpr size_t PictureBytes = size_t(W) * H * 4;

// A content folder of solid pictures, one colour each, and a software renderer drawing into memory
// with the window's way of getting pictures.
class PictureStreams : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsole(false);
        sink = Log::AddSink([this](LogLevel, std::string_view _t) { logs.emplace_back(_t); });
        root = fs::temp_directory_path() / ("escape-pictures-" + std::to_string(::getpid()));
        fs::create_directories(root / "P");
        const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff"};
        for (int i = 0; i < 5; ++i)
            std::ofstream(root / "P" / ("c" + std::to_string(i) + ".svg"))
                << "<svg xmlns='http://www.w3.org/2000/svg' width='" << W << "' height='" << H
                << "'><rect width='" << W << "' height='" << H << "' fill='" << colours[i] << "'/></svg>";
        frame.screenWidth = W;
        frame.screenHeight = H;
        frame.clearColor = Color::White();
    }
    void TearDown() override {
        renderer.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (surface) SDL_FreeSurface(surface);
        assets.reset();
        fs::remove_all(root);
        Log::RemoveSink(sink);
        Log::SetConsole(true);
    }
    void Open(size_t _budget, int _workers = 2) {
        sdl::PictureSettings settings;
        settings.budgetBytes = _budget;
        settings.workers = _workers;
        settings.sliced = sliced;
        settings.sliceSeconds = sliceSeconds;
        assets = std::make_unique<sdl::SdlAssets>(root.string(), "", settings);
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<sdl::DrawListRenderer>(sdlRenderer, *assets, sdl::PictureMode::Stream);
    }
    void Show(int _picture) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Texture;
        c.rect = {0, 0, float(W), float(H)};
        c.texture = Path(_picture);
        frame.commands = {c};
    }
    // A 1024 x 1024 picture of one colour, shown whole: 4 MiB, more than one frame's share of copying.
    static constexpr size_t Big = size_t(1024) * 1024 * 4;
    void ShowBig(const std::string& _name, const char* _colour) {
        std::ofstream(root / "P" / (_name + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='1024' height='1024'><rect width='1024' "
               "height='1024' fill='"
            << _colour << "'/></svg>";
        DrawCommand c;
        c.kind = DrawCommand::Kind::Texture;
        c.rect = {0, 0, 1024, 1024};
        c.texture = "P/" + _name + ".svg";
        frame.commands = {c};
    }
    static std::string Path(int _picture) { return "P/c" + std::to_string(_picture) + ".svg"; }
    // Two lines of text under a black screen, as a scene's fade hides them.
    void TextUnderBlack() {
        DrawCommand text;
        text.kind = DrawCommand::Kind::Text;
        text.rect = {0, 0, float(W), float(H)};
        text.text = "鍵\n扉";
        text.style.fontSize = 20;
        text.color = Color::Black();
        DrawCommand black;
        black.rect = {0, 0, float(W), float(H)};
        black.color = Color::Black();
        frame.commands = {text, black};
    }
    // One frame as the window draws it.
    bool Frame() {
        bool fresh = renderer->Prepare();
        renderer->Draw(frame);
        SDL_RenderFlush(sdlRenderer);
        return fresh;
    }
    Color Centre() const {
        auto* p = static_cast<const Uint32*>(surface->pixels) + (H / 2) * (surface->pitch / 4) + W / 2;
        Uint8 r, g, b, a;
        SDL_GetRGBA(*p, surface->format, &r, &g, &b, &a);
        return {r / 255.f, g / 255.f, b / 255.f, 1};
    }
    std::string Key(int _picture) { return assets->PictureKey(Path(_picture), W, H); }
    // The pictures the renderer has textures of.
    std::set<std::string> Held() {
        std::set<std::string> out;
        for (int i = 0; i < 5; ++i)
            if (renderer->HasPicture(Key(i))) out.insert(Key(i));
        return out;
    }

    fs::path root;
    std::unique_ptr<sdl::SdlAssets> assets;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<sdl::DrawListRenderer> renderer;
    DrawList frame;
    std::vector<std::string> logs;
    int sink = 0;
    bool sliced = false; // decoded on the main thread, as a build without threads does
    double sliceSeconds = kWorkSliceSeconds;
};

// Every behaviour with worker threads and with the main thread's slices in their place.
class PictureStreamTest : public PictureStreams, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        sliced = GetParam();
        PictureStreams::SetUp();
    }
};
INSTANTIATE_TEST_SUITE_P(OnThreadsAndInSlices, PictureStreamTest, ::testing::Bool(),
                         [](const auto& _info) { return _info.param ? "Slices" : "Threads"; });

bool Near(Color _a, Color _b) {
    return std::abs(_a.r - _b.r) < 0.05f && std::abs(_a.g - _b.g) < 0.05f && std::abs(_a.b - _b.b) < 0.05f;
}

TEST_P(PictureStreamTest, APictureNotReadyIsDrawnTheFrameItComesWithoutStallingTheOneBefore) {
    Open(size_t(64) << 20);
    Show(0);
    EXPECT_FALSE(Frame());
    // Not there yet: nothing in its place (no missing-picture box), the screen's own colour.
    EXPECT_TRUE(Near(Centre(), Color::White()));
    EXPECT_EQ(renderer->GetStats().picturesMissed, 1);
    assets->WaitIdle();
    EXPECT_TRUE(Frame()) << "the frame that brings the picture says the screen changed";
    EXPECT_TRUE(Near(Centre(), Color(1, 0, 0, 1)));
    EXPECT_FALSE(Frame()) << "an unchanged frame afterwards has nothing new";
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// Without threads the frames decode the pictures themselves: with a slice too short for any picture,
// one a frame, and every picture of the scene arrives with no thread started and no wait.
TEST_F(PictureStreams, WithoutThreadsEachFrameDecodesItsShareAndEveryPictureArrives) {
    sliced = true;
    sliceSeconds = 0;
    int threads = test::ThreadsOfThisProcess();
    Open(size_t(64) << 20);
    std::vector<PictureNeed> scene;
    for (int i = 0; i < 5; ++i)
        scene.push_back({Path(i), W, H, i == 0});
    assets->SetScenePictures(scene);
    Show(0);
    int frames = 0, made = 0;
    while (Held().size() < 5 && frames < 20) {
        Frame();
        ++frames;
        int now = renderer->GetStats().texturesMade;
        EXPECT_LE(now - made, 1) << "frame " << frames << " made more than one picture's share";
        made = now;
    }
    EXPECT_EQ(Held().size(), 5u) << "after " << frames << " frames";
    EXPECT_LE(frames, 7);
    EXPECT_TRUE(Near(Centre(), Color(1, 0, 0, 1)));
    EXPECT_FALSE(assets->AnyPending());
    EXPECT_EQ(test::ThreadsOfThisProcess(), threads);
}

TEST_P(PictureStreamTest, ThePicturesOfTheSceneArePreparedBeforeTheyAreDrawn) {
    Open(size_t(64) << 20);
    assets->SetScenePictures({{Path(1), W, H, true}, {Path(2), W, H, false}});
    assets->WaitIdle();
    renderer->Prepare();
    for (int picture : {1, 2}) {
        Show(picture);
        Frame();
        EXPECT_TRUE(Near(Centre(), picture == 1 ? Color(0, 1, 0, 1) : Color(0, 0, 1, 1))) << picture;
    }
    EXPECT_EQ(renderer->GetStats().picturesMissed, 0);
    EXPECT_EQ(renderer->GetStats().texturesMade, 2);
}

TEST_P(PictureStreamTest, AMissingPictureIsStillShownAsMissing) {
    Open(size_t(64) << 20);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Texture;
    c.rect = {0, 0, float(W), float(H)};
    c.texture = "P/none.svg";
    frame.commands = {c};
    Frame();
    Color centre = Centre();
    EXPECT_GT(centre.r, 0.5f);
    EXPECT_LT(centre.g, 0.5f); // the magenta box
    EXPECT_EQ(logs.size(), 1u);
}

TEST_P(PictureStreamTest, TheBudgetGivesBackTheLeastRecentlyDrawnButNeverTheShownOrTheScenesFirst) {
    // Room for two pictures and a half.
    Open(PictureBytes * 5 / 2);
    // Picture 0 belongs to the scene; 1 and 2 are drawn after it, 2 last.
    assets->SetScenePictures({{Path(0), W, H, true}});
    for (int picture : {0, 1, 2}) {
        Show(picture);
        Frame();
        assets->WaitIdle();
        Frame();
        EXPECT_LE(assets->ResidentBytes() + assets->StagedBytes(), assets->BudgetBytes()) << picture;
    }
    EXPECT_TRUE(Near(Centre(), Color(0, 0, 1, 1)));
    // 1 went (not the scene's, least recently drawn); 0 (the scene's) and 2 (shown) stayed.
    EXPECT_EQ(renderer->GetStats().texturesEvicted, 1);
    EXPECT_EQ(Held(), (std::set<std::string>{Key(0), Key(2)}));

    // A picture bigger than the whole budget still shows while it is shown.
    assets->SetScenePictures({});
    frame.commands[0].texture = Path(3);
    frame.commands[0].rect = {0, 0, float(W), float(H)};
    Frame();
    assets->WaitIdle();
    Frame();
    EXPECT_TRUE(Near(Centre(), Color(1, 1, 0, 1)));
}

TEST_P(PictureStreamTest, PrefetchStopsAtTheBudgetInsteadOfChurning) {
    // Two pictures, and room for the second one's decoding beside the first.
    Open(PictureBytes * 3);
    std::vector<PictureNeed> scene;
    for (int i = 0; i < 5; ++i)
        scene.push_back({Path(i), W, H, i == 0});
    assets->SetScenePictures(scene);
    for (int f = 0; f < 10; ++f) {
        assets->WaitIdle();
        renderer->Prepare();
    }
    EXPECT_EQ(renderer->GetStats().texturesMade, 2) << "the first two of the scene, in its order";
    EXPECT_EQ(renderer->GetStats().texturesEvicted, 0);
    EXPECT_EQ(Held(), (std::set<std::string>{Key(0), Key(1)}));
}

TEST_P(PictureStreamTest, AnSvgOfAnotherSizeStandsInWhileTheRightOneIsRasterised) {
    Open(size_t(64) << 20);
    Show(4);
    Frame();
    assets->WaitIdle();
    Frame();
    ASSERT_TRUE(Near(Centre(), Color(0, 1, 1, 1)));
    // Drawn four times as large now: a new rasterisation, and meanwhile the small one scaled.
    frame.commands[0].rect = {0, 0, float(W * 4), float(H * 4)};
    Frame();
    EXPECT_TRUE(Near(Centre(), Color(0, 1, 1, 1)));
    EXPECT_EQ(renderer->GetStats().picturesMissed, 2);
}

// The window: an unchanged frame is not drawn or presented again.
class PresentTest : public test::DummyWindowTest {
  protected:
    PresentTest() : DummyWindowTest(320, 180, ESCAPE_TEST_FIXTURES) {}
    void SetUp() override {
        DummyWindowTest::SetUp();
        frame.screenWidth = 320;
        frame.screenHeight = 180;
    }
    DrawList frame;
};

TEST_F(PresentTest, OnlyAChangedFrameOrAnArrivedPictureIsPresented) {
    DrawCommand fill;
    fill.rect = {0, 0, 100, 100};
    fill.color = Color(1, 0, 0, 1);
    frame.commands = {fill};
    backend->Present(frame);
    backend->Present(frame);
    backend->Present(frame);
    EXPECT_EQ(backend->PresentedFrames(), 1);
    EXPECT_EQ(backend->SkippedFrames(), 2);

    frame.commands[0].color.a = 0.5f; // a fade step
    backend->Present(frame);
    EXPECT_EQ(backend->PresentedFrames(), 2);

    DrawCommand picture;
    picture.kind = DrawCommand::Kind::Texture;
    picture.rect = {0, 0, 320, 180};
    picture.texture = "Images/green.svg";
    frame.commands.push_back(picture);
    backend->Present(frame);
    EXPECT_EQ(backend->PresentedFrames(), 3);
    backend->Assets().WaitIdle();
    // The same list, but the picture it went without has come.
    backend->Present(frame);
    EXPECT_EQ(backend->PresentedFrames(), 4);
    backend->Present(frame);
    EXPECT_EQ(backend->PresentedFrames(), 4);

    // The window system lost the picture: drawn again.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    std::vector<InputEvent> events;
    backend->PollEvents(events);
    backend->Present(frame);
    EXPECT_EQ(backend->PresentedFrames(), 5);
}

} // namespace

namespace {

TEST_P(PictureStreamTest, ALargePictureGoesUpOverSeveralFramesAndShowsWhenWhole) {
    Open(size_t(64) << 20);
    ShowBig("big", "#00ff00");
    Frame();
    assets->WaitIdle();
    EXPECT_FALSE(Frame()) << "partly up: not shown yet";
    EXPECT_TRUE(Near(Centre(), Color::White()));
    EXPECT_TRUE(Frame()) << "the rest went up: shown";
    EXPECT_TRUE(Near(Centre(), Color(0, 1, 0, 1)));
}

TEST_P(PictureStreamTest, APictureCountsTwiceWhileItIsDecodedAndWhileItGoesUp) {
    Open(size_t(64) << 20);
    ShowBig("big", "#00ff00");
    auto counted = [&] { return assets->ResidentBytes() + assets->StagedBytes(); };
    Frame();
    EXPECT_EQ(counted(), 2 * Big) << "decoding: the pixels as decoded and their converted copy";
    assets->WaitIdle();
    Frame();
    EXPECT_EQ(counted(), 2 * Big) << "going up: the decoded pixels and the texture";
    Frame();
    ASSERT_TRUE(Near(Centre(), Color(0, 1, 0, 1)));
    EXPECT_EQ(assets->ResidentBytes(), Big) << "up: the texture alone";
    EXPECT_EQ(assets->StagedBytes(), 0u);

    // A renderer gone mid-upload gives back both.
    ShowBig("big2", "#0000ff");
    Frame();
    assets->WaitIdle();
    Frame();
    EXPECT_EQ(counted(), 3 * Big);
    renderer.reset();
    EXPECT_EQ(counted(), 0u);
}

// Prefetching never starts more than the budget holds with the pictures counted twice in flight.
TEST_P(PictureStreamTest, PrefetchLeavesRoomForWhatItHasInFlight) {
    Open(PictureBytes * 5 / 2);
    std::vector<PictureNeed> scene;
    for (int i = 0; i < 5; ++i)
        scene.push_back({Path(i), W, H, i == 0});
    assets->SetScenePictures(scene);
    for (int f = 0; f < 10; ++f) {
        renderer->Prepare();
        EXPECT_LE(assets->ResidentBytes() + assets->StagedBytes(), assets->BudgetBytes()) << f;
        assets->WaitIdle();
    }
    EXPECT_EQ(renderer->GetStats().texturesMade, 1);
    EXPECT_EQ(renderer->GetStats().texturesEvicted, 0);
}

TEST_P(PictureStreamTest, TheTextsABlackScreenHidesAreReadyWhenItFades) {
    Open(size_t(64) << 20);
    TextUnderBlack();
    Frame();
    EXPECT_TRUE(Near(Centre(), Color::Black()));
    int ready = renderer->GetStats().textRunsRendered;
    EXPECT_EQ(ready, 2) << "both lines made while hidden";
    // The fade's first frame draws them without making any.
    frame.commands.back().color.a = 0.9f;
    Frame();
    EXPECT_EQ(renderer->GetStats().textRunsRendered, ready);
}

// A frame that has already run long (a room built in it) leaves new textures and hidden texts to the
// frames after it, and pictures still come when every frame runs late.
TEST_P(PictureStreamTest, AFrameThatRanLongPutsOffWhatCanWaitButNeverTwiceInARow) {
    Open(size_t(64) << 20);
    assets->SetScenePictures({{Path(1), W, H, true}, {Path(2), W, H, false}, {Path(3), W, H, false}});
    assets->WaitIdle();
    const Uint64 late = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency(); // began 1 s ago
    renderer->SetFrameStart(late);
    renderer->Prepare();
    EXPECT_EQ(renderer->GetStats().texturesMade, 0) << "made in a frame already over its time";
    renderer->SetFrameStart(SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency());
    renderer->Prepare();
    EXPECT_EQ(renderer->GetStats().texturesMade, 3) << "the frame after one that put off does not";
    for (int p : {4, 0})
        assets->Request(Path(p), W, H);
    assets->WaitIdle();
    renderer->SetFrameStart(SDL_GetPerformanceCounter());
    renderer->Prepare();
    EXPECT_EQ(renderer->GetStats().texturesMade, 5) << "a frame just begun makes them";
}

// Making a texture costs by its size: 7 ms into a frame a small one is made, a 4 MiB one waits (but
// for one frame only).
TEST_P(PictureStreamTest, ALargeTextureWaitsForAFrameWithTimeForIt) {
    Open(size_t(64) << 20);
    const Uint64 ms = SDL_GetPerformanceFrequency() / 1000;
    assets->Request(Path(0), W, H);
    assets->WaitIdle();
    renderer->SetFrameStart(SDL_GetPerformanceCounter() - 7 * ms);
    renderer->Prepare();
    EXPECT_EQ(assets->ResidentBytes(), PictureBytes) << "a small texture fits";
    ShowBig("big", "#00ff00");
    assets->Request("P/big.svg", 1024, 1024);
    assets->WaitIdle();
    renderer->SetFrameStart(SDL_GetPerformanceCounter() - 7 * ms);
    renderer->Prepare();
    EXPECT_EQ(assets->ResidentBytes(), PictureBytes) << "4 MiB made 7 ms into a frame";
    renderer->SetFrameStart(SDL_GetPerformanceCounter() - 7 * ms);
    renderer->Prepare();
    EXPECT_EQ(assets->ResidentBytes(), PictureBytes + Big) << "put off twice in a row";
}

// Each small enough to go up in one frame's share of copying, but large to make.
TEST_P(PictureStreamTest, AFrameMakesOneLargeTextureAtMost) {
    Open(size_t(64) << 20);
    for (const char* name : {"m1", "m2"}) {
        std::ofstream(root / "P" / (std::string(name) + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='600'><rect width='600' "
               "height='600' fill='#00ff00'/></svg>";
        assets->Request("P/" + std::string(name) + ".svg", 600, 600);
    }
    assets->WaitIdle();
    renderer->Prepare();
    size_t one = assets->ResidentBytes();
    EXPECT_GT(one, size_t(1) << 20);
    renderer->Prepare();
    EXPECT_EQ(assets->ResidentBytes(), 2 * one) << "the second waited for the next frame";
    EXPECT_EQ(renderer->GetStats().texturesMade, 2);
}

TEST_P(PictureStreamTest, TextsABlackScreenHidesAreWarmedInTheFramesNotDrawnAgain) {
    Open(size_t(64) << 20);
    TextUnderBlack();
    renderer->SetFrameStart(SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency());
    Frame();
    EXPECT_EQ(renderer->GetStats().textRunsRendered, 0) << "warmed in a frame already over its time";
    // The same list again: the window does not draw it, and warms what it hides instead.
    renderer->SetFrameStart(SDL_GetPerformanceCounter());
    renderer->WarmHidden(frame);
    EXPECT_EQ(renderer->GetStats().textRunsRendered, 2);
    frame.commands.back().color.a = 0.9f;
    Frame();
    EXPECT_EQ(renderer->GetStats().textRunsRendered, 2) << "the fade's first frame made runs";
}

TEST_P(PictureStreamTest, WhatABlackScreenHidesIsNeitherDrawnNorAskedFor) {
    Open(size_t(64) << 20);
    Show(0);
    DrawCommand black;
    black.rect = {-10, -10, float(W) + 20, float(H) + 20};
    black.color = Color::Black();
    frame.commands.push_back(black);
    Frame();
    assets->WaitIdle();
    Frame();
    EXPECT_TRUE(Near(Centre(), Color::Black()));
    EXPECT_EQ(renderer->GetStats().picturesMissed, 0);
    EXPECT_EQ(renderer->GetStats().texturesMade, 0);
    // Half faded: what is under it shows through, and is asked for.
    frame.commands.back().color.a = 0.5f;
    Frame();
    EXPECT_EQ(renderer->GetStats().picturesMissed, 1);
}

// A picture growing on screen (a still zooming in) is drawn from the size held while it grows:
// none of the sizes it passes through is rasterised. Once its size holds (the next frame drawn at
// it, or the same list again, which the window does not draw) that size is asked for, once.
TEST_P(PictureStreamTest, APictureGrowingIsDrawnFromTheSizeHeldUntilItsSizeHolds) {
    for (bool drawnAgain : {true, false}) {
        Open(size_t(64) << 20);
        Show(0);
        Frame();
        assets->WaitIdle();
        Frame();
        ASSERT_EQ(renderer->GetStats().texturesMade, 1);
        auto grow = [&](float _scale) {
            frame.commands.back().rect = {-W * (_scale - 1) / 2, -H * (_scale - 1) / 2, W * _scale,
                                          H * _scale};
        };
        // A text under it, changed each frame: hidden by the opaque picture drawn over the screen.
        DrawCommand text;
        text.kind = DrawCommand::Kind::Text;
        text.rect = {0, 0, float(W), float(H)};
        text.style.fontSize = 20;
        text.color = Color::Black();
        frame.commands.insert(frame.commands.begin(), text);
        const int runs = renderer->GetStats().textRunsRendered;
        for (int step = 1; step <= 12; ++step) {
            grow(1 + 0.1f * float(step));
            frame.commands[0].text = std::to_string(step);
            Frame();
            EXPECT_FALSE(assets->AnyPending()) << "step " << step << " was asked for";
            EXPECT_TRUE(Near(Centre(), Color(1, 0, 0, 1))) << "step " << step << ": the held size is drawn";
        }
        EXPECT_EQ(renderer->GetStats().textRunsRendered, runs) << "what the held size covers was drawn";
        if (drawnAgain)
            Frame();
        else
            renderer->WarmHidden(frame);
        EXPECT_TRUE(assets->AnyPending()) << "the size it stopped at";
        assets->WaitIdle();
        Frame();
        EXPECT_EQ(renderer->GetStats().texturesMade, 2);
        EXPECT_TRUE(renderer->HasPicture(assets->PictureKey(Path(0), int(W * 2.2f), int(H * 2.2f))));
        renderer.reset();
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
        sdlRenderer = nullptr, surface = nullptr;
        assets.reset();
    }
}
} // namespace
