#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/DrawListRenderer.h"
#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/backend/sdl/SdlAssets.h"
#include "engine/core/Log.h"

using namespace engine;
using engine::ui::DrawCommand;
using engine::ui::DrawList;
namespace fs = std::filesystem;

namespace {
const std::string Fixtures = ESCAPE_TEST_FIXTURES;

DrawCommand FillCmd(Rect _r, Color _c) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.rect = _r;
    c.color = _c;
    return c;
}
DrawCommand PictureCmd(Rect _r, std::string _path, Color _c = Color::White()) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Texture;
    c.rect = _r;
    c.texture = std::move(_path);
    c.color = _c;
    return c;
}
DrawCommand TextCmd(Rect _r, std::string _text, float _size, Color _c = Color::Black()) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.rect = _r;
    c.text = std::move(_text);
    c.style.fontSize = _size;
    c.color = _c;
    return c;
}

// Alpha is left out of the comparison; only the colour that ends up on the screen counts.
bool Near(Color _a, Color _b, float _tolerance = 0.03f) {
    return std::abs(_a.r - _b.r) <= _tolerance && std::abs(_a.g - _b.g) <= _tolerance &&
           std::abs(_a.b - _b.b) <= _tolerance;
}
// All three channels must be dark, so a pure red or blue area is not ink, and a smoothed glyph
// edge counts only once it is darker than half.
bool IsInk(Color _c) {
    return _c.r < 0.5f && _c.g < 0.5f && _c.b < 0.5f;
}

// Dark pixels of a region of a white screen, counted per row band.
int InkIn(const sdl::OffscreenCanvas& _canvas, Rect _r) {
    // Edges are truncated to whole pixels and the upper ones are exclusive, so a region of 10 by
    // 10 at whole coordinates gives at most 100.
    int n = 0;
    for (int y = int(_r.y); y < int(_r.yMax()); ++y)
        for (int x = int(_r.x); x < int(_r.xMax()); ++x)
            n += IsInk(_canvas.Pixel(x, y));
    return n;
}

class SdlRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsole(false);
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        sink = Log::AddSink([this](LogLevel, std::string_view _t) { logs.emplace_back(_t); });
        assets = std::make_unique<sdl::SdlAssets>(Fixtures, "");
        frame.screenWidth = 400;
        frame.screenHeight = 300;
        frame.clearColor = Color::White();
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        Log::SetConsole(true);
    }
    std::unique_ptr<sdl::SdlAssets> assets;
    DrawList frame;
    std::vector<std::string> logs;
    int sink = 0;
};
} // namespace

TEST_F(SdlRenderTest, FixtureSceneOnPixels) {
    ASSERT_FALSE(assets->FontFile().empty()) << "the Japanese font is installed with the game's packages";
    const Rect textRect{20, 150, 200, 130};
    frame.commands = {
        FillCmd({0, 0, 100, 100}, Color(1, 0, 0)),      // panel
        PictureCmd({120, 0, 100, 100}, "Images/green"), // SVG, no extension given
        PictureCmd({240, 0, 50, 50}, "Images/blue.png", Color(1, 1, 1, 0.5f)),
        TextCmd(textRect, "あいうえおかきくけこ", 40),       // 400 px of text in 200: two lines
        FillCmd({300, 100, 100, 200}, Color(0, 0, 0, 0.5f)), // half-transparent overlay on white
        FillCmd({0, 0, 50, 50}, Color(0, 0, 1, 0.5f)),       // ... and on the red panel
    };
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    ASSERT_TRUE(canvas.Ok());
    canvas.Draw(frame);

    EXPECT_TRUE(Near(canvas.Pixel(75, 75), Color(1, 0, 0))) << "panel, y upward from the bottom";
    EXPECT_TRUE(Near(canvas.Pixel(170, 50), Color(0, 0.753f, 0))) << "SVG picture where it stands";
    EXPECT_TRUE(Near(canvas.Pixel(230, 50), Color(1, 1, 1))) << "nothing beside the picture";
    // Blue at half alpha over white: red and green are 0 * 0.5 + 1 * 0.5 = 0.5, while blue stays
    // 1.
    EXPECT_TRUE(Near(canvas.Pixel(265, 25), Color(0.5f, 0.5f, 1), 0.05f)) << "picture tinted by alpha";
    EXPECT_TRUE(Near(canvas.Pixel(350, 50), Color(1, 1, 1))) << "below the overlay";
    EXPECT_TRUE(Near(canvas.Pixel(350, 200), Color(0.5f, 0.5f, 0.5f), 0.02f)) << "overlay blend on white";
    // Half blue over red gives (0.5, 0, 0.5). This holds only if commands are painted in list
    // order, the overlay after the panel.
    EXPECT_TRUE(Near(canvas.Pixel(25, 25), Color(0.5f, 0, 0.5f), 0.02f)) << "overlay blend on the panel";

    // Text: ink in the top and the bottom half of the rectangle (two lines), none outside it.
    EXPECT_GT(InkIn(canvas, {textRect.x, textRect.y + 65, textRect.width, 65}), 50);
    EXPECT_GT(InkIn(canvas, {textRect.x, textRect.y + 20, textRect.width, 45}), 50);
    // The region stops at x = 300 because the grey overlay begins there, and its 0.5 lies right at
    // the limit for ink.
    EXPECT_EQ(InkIn(canvas, {textRect.xMax(), 150, 300 - textRect.xMax(), 150}), 0) << "right of the text";
    EXPECT_EQ(InkIn(canvas, {0, textRect.y, textRect.x, textRect.height}), 0) << "left of the text";
    EXPECT_EQ(InkIn(canvas, {0, 100, 300, 50}), 0) << "below the text";
    EXPECT_TRUE(logs.empty()) << logs.front();

    // ESCAPE_KEEP_RENDER=DIR keeps the picture for a person to look at.
    const char* keep = std::getenv("ESCAPE_KEEP_RENDER");
    auto png = ((keep ? fs::path(keep) : fs::temp_directory_path()) / "escape-render-fixture.png").string();
    ASSERT_TRUE(canvas.SavePng(png));
    EXPECT_GT(fs::file_size(png), 100u);
    if (!keep) fs::remove(png);
}

TEST_F(SdlRenderTest, OverflowIsCutAtTheRectangleAndClipsNest) {
    auto longText = TextCmd({20, 200, 100, 50}, "あいうえおかきくけこさしすせそ", 40);
    // Without wrapping, the text runs on to the right, and the rectangle itself has to cut it at x
    // = 120.
    longText.style.wrap = false; // one line of 600 px, cut at 100
    frame.commands = {longText};
    DrawCommand push;
    push.kind = DrawCommand::Kind::PushClip;
    push.rect = {0, 0, 200, 100};
    DrawCommand inner = push;
    // The inner clip reaches to x = 300, but the outer one ends at 200. What remains is their
    // intersection, x 100 to 200 and y 0 to 50, or 5000 pixels of the full-screen fill.
    inner.rect = {100, 0, 200, 50};
    DrawCommand pop;
    pop.kind = DrawCommand::Kind::PopClip;
    frame.commands.insert(frame.commands.end(), {push, inner, FillCmd({0, 0, 400, 300}, Color::Black()), pop,
                                                 pop, FillCmd({390, 290, 10, 10}, Color::Black())});
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    canvas.Draw(frame);
    EXPECT_GT(InkIn(canvas, {20, 200, 100, 50}), 50);
    // The 10 by 10 square is drawn after both pops, so its 100 pixels show that clipping is fully
    // undone. Text running past x = 120 would add to the count.
    EXPECT_EQ(InkIn(canvas, {120, 150, 280, 150}), 100) << "only the unclipped corner square";
    EXPECT_EQ(InkIn(canvas, {100, 0, 100, 50}), 100 * 50) << "inside both clips";
    EXPECT_EQ(InkIn(canvas, {0, 0, 100, 100}) + InkIn(canvas, {100, 50, 100, 50}), 0)
        << "outside the inner clip";
}

TEST_F(SdlRenderTest, StaticScreenRasterisesTextOnce) {
    frame.commands = {TextCmd({0, 0, 400, 300}, "一行目\n二行目", 30),
                      PictureCmd({0, 0, 50, 50}, "Images/green")};
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    canvas.Draw(frame);
    auto first = canvas.Renderer().GetStats();
    // One run for each of the two lines. The counts are totals that carry on over later draws of
    // the same canvas, so unchanged numbers below mean that nothing was made again.
    EXPECT_EQ(first.textRunsRendered, 2);
    EXPECT_EQ(first.texturesMade, 1);
    for (int i = 0; i < 5; ++i) {
        frame.commands[0].color = Color(0, 0, 0, i / 5.f); // a fade is no new run either
        canvas.Draw(frame);
    }
    EXPECT_EQ(canvas.Renderer().GetStats().textRunsRendered, 2);
    EXPECT_EQ(canvas.Renderer().GetStats().texturesMade, 1);
}

TEST_F(SdlRenderTest, MissingPictureIsAPlaceholderAndOneLogLine) {
    // The second path climbs out of the fixture folder. It is drawn over the first, so the pixel
    // read below is the one it leaves.
    frame.commands = {PictureCmd({0, 0, 100, 100}, "Images/nothing"),
                      PictureCmd({0, 0, 100, 100}, "../outside/green.svg")};
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    canvas.Draw(frame);
    canvas.Draw(frame);
    // Two paths drawn in two frames are four requests, but each path may log just one line.
    EXPECT_EQ(logs.size(), 2u) << "once per path, not per frame";
    Color c = canvas.Pixel(50, 50);
    EXPECT_GT(c.r, 0.5f);
    EXPECT_LT(c.g, 0.5f) << "magenta placeholder is visible";
}

// A picture's file changed under a running program: the texture made of it stays until the assets are
// told, and the next frame then draws the file as it is now.
TEST_F(SdlRenderTest, APictureWhoseFileChangedIsDrawnAnewOnceItsFileIsForgotten) {
    const fs::path root = fs::temp_directory_path() / ("escape-forget-" + std::to_string(::getpid()));
    fs::create_directories(root / "Images");
    auto write = [&](const char* _fill) {
        std::ofstream(root / "Images/p.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
               "height=\"10\" fill=\""
            << _fill << "\"/></svg>";
    };
    write("#00ff00");
    sdl::SdlAssets own(root.string(), "");
    frame.commands = {PictureCmd({0, 0, 100, 100}, "Images/p.svg")};
    sdl::OffscreenCanvas canvas(own, 400, 300);
    canvas.Draw(frame);
    EXPECT_TRUE(Near(canvas.Pixel(50, 50), Color(0, 1, 0)));
    write("#ff0000");
    canvas.Draw(frame);
    EXPECT_TRUE(Near(canvas.Pixel(50, 50), Color(0, 1, 0))) << "kept until told";
    own.ForgetFiles({"Images/other.svg"});
    canvas.Draw(frame);
    EXPECT_TRUE(Near(canvas.Pixel(50, 50), Color(0, 1, 0))) << "another file changed";
    own.ForgetFiles({"Images/p.svg"});
    canvas.Draw(frame);
    EXPECT_TRUE(Near(canvas.Pixel(50, 50), Color(1, 0, 0))) << "drawn from the file as it is now";
    fs::remove_all(root);
}

TEST(SdlAssets, MissingFontSettingFallsBackWithALogLine) {
    Log::SetConsole(false);
    std::vector<std::string> logs;
    int sink = Log::AddSink([&](LogLevel, std::string_view _t) { logs.emplace_back(_t); });
    sdl::SdlAssets assets(Fixtures, "/nonexistent/font.ttf");
    // The font is looked for when first needed, not when the window opens.
    EXPECT_TRUE(logs.empty());
    // This call sets off the search: the configured file is not there, another font is chosen, and
    // the one log line is written.
    EXPECT_FALSE(assets.FontFile().empty());
    Log::RemoveSink(sink);
    Log::SetConsole(true);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("/nonexistent/font.ttf"), std::string::npos);
}

TEST_F(SdlRenderTest, ATextBreaksTheSameOnAScaledScreen) {
    // Five 40 px characters fill 200 px; on a screen scaled by 2/3 they must still fill one line.
    for (float scale : {1.f, 2.f / 3.f, 0.55f, 1.37f}) {
        // At 2/3 the rectangle is 133.3 px wide and a character 26.7 px. Were each advance rounded
        // up to 27, five would need 135 px and the last would wrap.
        frame.commands = {TextCmd({10, 0, 200 * scale, 300}, "あいうえお", 40 * scale)};
        sdl::OffscreenCanvas canvas(*assets, 400, 300);
        canvas.Draw(frame);
        // The first line is given 60 px at full scale, measured down from the top. At 2/3 that is
        // 40 px, so any ink below y = 260 belongs to a second line.
        float lineBottom = 300 - 60 * scale;
        EXPECT_GT(InkIn(canvas, {10, lineBottom, 200 * scale, 60 * scale}), 20) << scale;
        EXPECT_EQ(InkIn(canvas, {0, 0, 400, lineBottom}), 0) << "no second line at scale " << scale;
    }
}

TEST_F(SdlRenderTest, AShakeMovesTheWholePicture) {
    frame.commands = {FillCmd({100, 100, 50, 50}, Color::Black())};
    frame.shakeOffset = {10, -5};
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    canvas.Draw(frame);
    // With y upward, an offset of (10, -5) moves the square right and down, from (100, 100) to
    // (110, 95), with all 2500 pixels intact.
    EXPECT_EQ(InkIn(canvas, {110, 95, 50, 50}), 50 * 50);
    EXPECT_EQ(InkIn(canvas, {100, 100, 10, 50}), 0);
}

// A translucent black over the whole screen is done as one darkening pass; it must look as the
// blended fill does, and only where that fill would be.
TEST_F(SdlRenderTest, AFadeDarkensAsABlendedFillWould) {
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    const Color base(0.8f, 0.4f, 0.2f, 1);
    struct Case {
        const char* what;
        DrawCommand dim;
        bool clipped;
        Color inside, outside; // at (100, 150) and at (300, 150)
    };
    // Black at alpha a leaves 1 - a of the colour below: alpha 0.25 turns the base red of 0.8 into
    // 0.6.
    auto scaled = [&](float _k) { return Color(base.r * _k, base.g * _k, base.b * _k, 1); };
    // The cases vary what a full darkening pass depends on: coverage, clip and colour. White at
    // half alpha must lighten instead, 0.8 * 0.5 + 0.5 = 0.9 for red.
    const Case cases[] = {
        {"whole screen", FillCmd({0, 0, 400, 300}, Color(0, 0, 0, 0.5f)), false, scaled(0.5f), scaled(0.5f)},
        {"beyond the screen", FillCmd({-5, -5, 410, 310}, Color(0, 0, 0, 0.25f)), false, scaled(0.75f),
         scaled(0.75f)},
        {"left half only", FillCmd({0, 0, 200, 300}, Color(0, 0, 0, 0.5f)), false, scaled(0.5f), base},
        {"inside a clip", FillCmd({0, 0, 400, 300}, Color(0, 0, 0, 0.5f)), true, scaled(0.5f), base},
        {"not black", FillCmd({0, 0, 400, 300}, Color(1, 1, 1, 0.5f)), false, Color(0.9f, 0.7f, 0.6f, 1),
         Color(0.9f, 0.7f, 0.6f, 1)},
    };
    for (const auto& c : cases) {
        DrawCommand clip;
        clip.kind = DrawCommand::Kind::PushClip;
        clip.rect = {0, 0, 200, 300};
        DrawCommand unclip;
        unclip.kind = DrawCommand::Kind::PopClip;
        // One canvas serves all cases, so the opaque base fill has to come first to cover what the
        // case before left.
        frame.commands = {FillCmd({0, 0, 400, 300}, base)};
        // The clip keeps the left half, x below 200. The fill still spans the screen, yet the
        // point at x = 300 must keep the base colour.
        if (c.clipped) frame.commands.push_back(clip);
        frame.commands.push_back(c.dim);
        if (c.clipped) frame.commands.push_back(unclip);
        // Drawn after it: not darkened.
        frame.commands.push_back(FillCmd({390, 290, 10, 10}, Color(0, 1, 0, 1)));
        canvas.Draw(frame);
        EXPECT_TRUE(Near(canvas.Pixel(100, 150), c.inside, 0.01f)) << c.what;
        EXPECT_TRUE(Near(canvas.Pixel(300, 150), c.outside, 0.01f)) << c.what;
        EXPECT_TRUE(Near(canvas.Pixel(395, 295), Color(0, 1, 0, 1), 0.01f)) << c.what;
    }
}

namespace {
// A pixel of a picture SDL drew by itself (y downward), at a screen pixel (y upward).
Color ReferencePixel(SDL_Surface* _reference, int _x, int _y) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(
        static_cast<Uint32*>(_reference->pixels)[(_reference->h - 1 - _y) * (_reference->pitch / 4) + _x],
        _reference->format, &r, &g, &b, &a);
    return Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
}

// The pixels of a canvas that are not exactly those of the picture SDL drew by itself.
int PixelsDiffering(const sdl::OffscreenCanvas& _canvas, SDL_Surface* _reference) {
    int differ = 0;
    for (int y = 0; y < _canvas.Height(); ++y)
        for (int x = 0; x < _canvas.Width(); ++x)
            differ += !(_canvas.Pixel(x, y) == ReferencePixel(_reference, x, y));
    return differ;
}

// Every pixel of two canvases of the same size, compared exactly.
bool SamePixels(const sdl::OffscreenCanvas& _a, const sdl::OffscreenCanvas& _b) {
    for (int y = 0; y < _a.Height(); ++y)
        for (int x = 0; x < _a.Width(); ++x)
            if (!(_a.Pixel(x, y) == _b.Pixel(x, y))) return false;
    return true;
}
} // namespace

// What an opaque picture over the whole screen covers is not drawn: the screen looks as if it were
// drawn, and a text under it is never rasterised. A translucent or partial picture hides nothing.
TEST_F(SdlRenderTest, WhatAnOpaquePictureOverTheScreenHidesIsNotDrawn) {
    const DrawCommand backdrop = PictureCmd({0, 0, 400, 300}, "Images/blue.png");
    struct Case {
        const char* what;
        DrawCommand over;
        bool hides;
    };
    const Case cases[] = {
        {"opaque, the whole screen", backdrop, true},
        {"opaque, beyond the screen", PictureCmd({-10, -10, 420, 320}, "Images/blue.png"), true},
        {"translucent", PictureCmd({0, 0, 400, 300}, "Images/blue.png", Color(1, 1, 1, 0.5f)), false},
        {"part of the screen", PictureCmd({0, 0, 400, 290}, "Images/blue.png"), false},
    };
    for (const auto& c : cases) {
        sdl::OffscreenCanvas canvas(*assets, 400, 300);
        frame.commands = {TextCmd({0, 0, 400, 300}, "下の字", 40), c.over,
                          FillCmd({10, 10, 20, 20}, Color(1, 0, 0, 1))};
        canvas.Draw(frame); // the picture is decoded here, and known to be opaque from now on
        int runs = canvas.Renderer().GetStats().textRunsRendered;
        frame.commands[0].text = "別の字";
        canvas.Draw(frame);
        EXPECT_EQ(canvas.Renderer().GetStats().textRunsRendered - runs, c.hides ? 0 : 1) << c.what;
        sdl::OffscreenCanvas fresh(*assets, 400, 300);
        fresh.Draw(frame);
        EXPECT_TRUE(SamePixels(canvas, fresh)) << c.what;
    }
}

// A still backdrop under a shade (a dialog over a screen) is composed once and copied after; a fade
// right over it, or over a still screen, darkens from the kept picture in one pass. Every frame looks
// exactly as one drawn from nothing, and a change under the shade is seen at once.
TEST_F(SdlRenderTest, AStillShadedBackdropIsKeptAndLooksAsIfDrawn) {
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    auto backdrop = [&](float _pictureX) {
        return std::vector<DrawCommand>{FillCmd({0, 0, 400, 300}, Color(0.8f, 0.4f, 0.2f, 1)),
                                        PictureCmd({_pictureX, 20, 100, 100}, "Images/green"),
                                        TextCmd({0, 150, 400, 100}, "背景の字", 40),
                                        FillCmd({0, 0, 400, 300}, Color(0, 0, 0, 0.65f))};
    };
    auto unshaded = [&](float _pictureX = 20) {
        auto under = backdrop(_pictureX);
        under.pop_back();
        return under;
    };
    auto withPanel = [&](std::vector<DrawCommand> _under, float _fade) {
        _under.push_back(FillCmd({100, 100, 200, 100}, Color(0.95f, 0.94f, 0.9f, 1)));
        _under.push_back(TextCmd({100, 100, 200, 100}, "はい", 40));
        if (_fade > 0) _under.push_back(FillCmd({0, 0, 400, 300}, Color(0, 0, 0, _fade)));
        return _under;
    };
    auto fadeOnly = [&](std::vector<DrawCommand> _under, float _fade) {
        _under.push_back(FillCmd({0, 0, 400, 300}, Color(0, 0, 0, _fade)));
        return _under;
    };
    struct Step {
        const char* what;
        std::vector<DrawCommand> commands;
        bool reused;
    };
    const Step steps[] = {
        {"first frame", withPanel(backdrop(20), 0), false},
        {"second: kept", withPanel(backdrop(20), 0), false},
        {"third: copied", withPanel(backdrop(20), 0), true},
        {"a fade over the panel", withPanel(backdrop(20), 0.3f), true},
        {"the picture moved under the shade", withPanel(backdrop(60), 0.3f), false},
        {"fading, straight over the shade", fadeOnly(backdrop(60), 0.4f), false},
        {"fading on", fadeOnly(backdrop(60), 0.5f), true},
        {"fading on again", fadeOnly(backdrop(60), 0.6f), true},
        {"a fade over a screen with no shade", fadeOnly(unshaded(), 0.2f), false},
        {"the fade goes on: the screen kept under it", fadeOnly(unshaded(), 0.3f), false},
        {"and on: darkened from the kept screen", fadeOnly(unshaded(), 0.4f), true},
        {"and on again", fadeOnly(unshaded(), 0.5f), true},
        {"the screen changed under the fade", fadeOnly(unshaded(30), 0.6f), false},
    };
    for (const auto& step : steps) {
        frame.commands = step.commands;
        int before = canvas.Renderer().GetStats().backdropsReused;
        canvas.Draw(frame);
        EXPECT_EQ(canvas.Renderer().GetStats().backdropsReused - before, step.reused ? 1 : 0) << step.what;
        sdl::OffscreenCanvas fresh(*assets, 400, 300);
        fresh.Draw(frame);
        EXPECT_TRUE(SamePixels(canvas, fresh)) << step.what;
    }
}

// An SVG rasterised a little larger than drawn (its size steps up) is scaled once, by the renderer's
// own scaling, and kept at the drawn size: every frame after looks exactly as the frame scaled on the
// fly did, opaque or blended.
TEST_F(SdlRenderTest, AStepLargerPictureIsScaledOnceAndLooksAsScaledEachFrame) {
    const char* before = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    std::string keep = before ? before : "";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear"); // as the window has it
    frame.clearColor = Color(0.2f, 0.3f, 0.4f, 1);
    for (float alpha : {1.f, 0.5f}) {
        frame.commands = {PictureCmd({40, 30, 250, 250}, "Images/green", Color(1, 1, 1, alpha))};
        sdl::OffscreenCanvas canvas(*assets, 400, 300);
        canvas.Draw(frame);
        canvas.Draw(frame);
        EXPECT_EQ(canvas.Renderer().GetStats().picturesRescaled, 1) << alpha;
        // The same picture scaled by SDL on the draw, as before.
        sdl::DecodedPicture raster = assets->DecodeNow("Images/green", 250, 250);
        ASSERT_NE(raster.surface, nullptr);
        ASSERT_GT(raster.surface->w, 250) << "rasterised at the next step";
        SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(reference);
        SDL_SetRenderDrawColor(r, 51, 77, 102, 255);
        SDL_RenderClear(r);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, raster.surface);
        SDL_SetTextureBlendMode(t, raster.opaque && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, Uint8(std::lround(alpha * 255)));
        SDL_FRect dst{40, 300 - 30 - 250, 250, 250};
        SDL_RenderCopyF(r, t, nullptr, &dst);
        SDL_RenderFlush(r);
        EXPECT_EQ(PixelsDiffering(canvas, reference), 0) << "alpha " << alpha;
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(reference);
        assets->Free(raster);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, keep.c_str());
}

// A scaled picture reaching past the screen (a still zoomed in) is scaled only where it shows, and
// looks as the software renderer's own scaling of the whole picture does, give or take a pixel.
TEST_F(SdlRenderTest, AScaledPicturePastTheScreenIsScaledWhereItShowsAndLooksTheSame) {
    const char* before = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    std::string keep = before ? before : "";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    fs::path root = fs::temp_directory_path() / ("escape-crop-" + std::to_string(::getpid()));
    fs::create_directories(root / "P");
    {
        // Quadrants of their own colours and thin stripes: a source cut at the wrong place shows.
        std::ofstream svg(root / "P" / "q.svg");
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='320' height='256'>"
            << "<rect width='160' height='128' fill='#d02020'/><rect x='160' width='160' height='128' "
               "fill='#20d020'/><rect y='128' width='160' height='128' fill='#2020d0'/><rect x='160' "
               "y='128' width='160' height='128' fill='#d0d020'/>";
        for (int x = 4; x < 320; x += 24)
            svg << "<rect x='" << x << "' width='3' height='256' fill='#ffffff'/>";
        svg << "</svg>";
    }
    sdl::SdlAssets own(root.string(), "");
    struct Case {
        const char* what;
        Rect rect;
        float alpha;
    };
    const Case cases[] = {
        {"zoomed past every edge", {-130, -90, 660, 480}, 1},
        {"past the left and bottom, blended", {-57.5f, -33, 420, 250}, 0.6f},
        {"shrunk, past the right", {250.5f, 40, 220.5f, 150}, 1},
    };
    for (const auto& c : cases) {
        frame.clearColor = Color(0.1f, 0.1f, 0.1f, 1);
        frame.commands = {PictureCmd(c.rect, "P/q.svg", Color(1, 1, 1, c.alpha))};
        sdl::OffscreenCanvas canvas(own, 400, 300);
        canvas.Draw(frame);
        EXPECT_EQ(canvas.Renderer().GetStats().picturesCropped, 1) << c.what;
        // The same raster drawn whole by SDL, which scales all of it and clips afterwards.
        sdl::DecodedPicture raster =
            own.DecodeNow("P/q.svg", int(std::ceil(c.rect.width)), int(std::ceil(c.rect.height)));
        ASSERT_NE(raster.surface, nullptr);
        SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(reference);
        SDL_SetRenderDrawColor(r, 26, 26, 26, 255);
        SDL_RenderClear(r);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, raster.surface);
        SDL_SetTextureBlendMode(t, c.alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, Uint8(std::lround(c.alpha * 255)));
        SDL_FRect dst{c.rect.x, 300 - c.rect.y - c.rect.height, c.rect.width, c.rect.height};
        SDL_RenderCopyF(r, t, nullptr, &dst);
        SDL_RenderFlush(r);
        auto at = [&](int _x, int _y) {
            return ReferencePixel(reference, std::clamp(_x, 0, 399), std::clamp(_y, 0, 299));
        };
        // Each pixel between the darkest and the lightest SDL drew there and a pixel beside: the cut
        // source's rounding moves an edge by a fraction of a pixel, a source cut at the wrong place by
        // many.
        int moved = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                Color low(1, 1, 1, 1), high(0, 0, 0, 1);
                for (int ny = y - 1; ny <= y + 1; ++ny)
                    for (int nx = x - 1; nx <= x + 1; ++nx) {
                        Color r = at(nx, ny);
                        low = Color(std::min(low.r, r.r), std::min(low.g, r.g), std::min(low.b, r.b), 1);
                        high = Color(std::max(high.r, r.r), std::max(high.g, r.g), std::max(high.b, r.b), 1);
                    }
                Color p = canvas.Pixel(x, y);
                const float e = 0.03f;
                moved += p.r < low.r - e || p.g < low.g - e || p.b < low.b - e || p.r > high.r + e ||
                         p.g > high.g + e || p.b > high.b + e;
            }
        EXPECT_EQ(moved, 0) << c.what;
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(reference);
        own.Free(raster);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, keep.c_str());
    fs::remove_all(root);
}

// A dialog's dimming over most of the screen (a strip left for the banner) is one darkening pass too,
// and a fade over it then darkens from the kept screen: every frame exactly as SDL's own blending
// draws it.
TEST_F(SdlRenderTest, ADimmingOfMostOfTheScreenIsExactlySdlsBlend) {
    auto commands = [&](float _fade) {
        std::vector<DrawCommand> c = {FillCmd({0, 0, 200, 300}, Color(0.8f, 0.4f, 0.2f, 1)),
                                      FillCmd({200, 0, 200, 300}, Color(0.1f, 0.7f, 0.95f, 1)),
                                      FillCmd({0, 0, 400, 280}, Color(0, 0, 0, 0.72f)),
                                      FillCmd({100, 100, 200, 100}, Color(0.95f, 0.94f, 0.9f, 1))};
        if (_fade > 0) c.push_back(FillCmd({0, 0, 400, 300}, Color(0, 0, 0, _fade)));
        return c;
    };
    sdl::OffscreenCanvas canvas(*assets, 400, 300);
    int frameNo = 0;
    for (float fade : {0.f, 0.f, 0.f, 0.2f, 0.3f, 0.4f}) {
        frame.commands = commands(fade);
        canvas.Draw(frame);
        // SDL's blending of the same fills.
        SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(reference);
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        SDL_RenderClear(r);
        for (const auto& c : frame.commands) {
            SDL_SetRenderDrawBlendMode(r, c.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, Uint8(std::lround(c.color.r * 255)),
                                   Uint8(std::lround(c.color.g * 255)), Uint8(std::lround(c.color.b * 255)),
                                   Uint8(std::lround(c.color.a * 255)));
            SDL_FRect dst{c.rect.x, 300 - c.rect.y - c.rect.height, c.rect.width, c.rect.height};
            SDL_RenderFillRectF(r, &dst);
        }
        SDL_RenderFlush(r);
        EXPECT_EQ(PixelsDiffering(canvas, reference), 0) << "frame " << frameNo << ", fade " << fade;
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(reference);
        ++frameNo;
    }
    EXPECT_GE(canvas.Renderer().GetStats().shadesDarkened, 5) << "the dimming and the fades, each one pass";
    EXPECT_GE(canvas.Renderer().GetStats().backdropsReused, 3);
}
