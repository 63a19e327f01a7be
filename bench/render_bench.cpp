/*
 * Times one 1920 x 1080 frame of a crowded screen, drawn by the software renderer into an
 * offscreen canvas. The pictures are first painted and saved as PNG files in a temporary
 * directory, through the same asset object the timed canvas then draws with. The draw list is
 * built once and names those files by path below that directory, so the names written and the
 * names drawn must agree.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/backend/sdl/SdlAssets.h"
#include "engine/core/Log.h"

using namespace engine;
using engine::ui::DrawCommand;
namespace fs = std::filesystem;

namespace {
// A picture with some structure (colour bands), drawn and saved by the renderer itself.
void WritePicture(sdl::SdlAssets& _assets, const fs::path& _file, int _w, int _h, float _hue) {
    sdl::OffscreenCanvas canvas(_assets, _w, _h);
    ui::DrawList list;
    list.screenWidth = float(_w);
    list.screenHeight = float(_h);
    for (int i = 0; i < 16; ++i) {
        DrawCommand band;
        // Integer division rounds each band's top down, and the extra pixel of height covers the
        // difference: at 1080 high, band 1 starts at 67 and band 2 at 135, so a height of 67 would
        // leave row 134 bare.
        band.rect = {0, float(_h * i / 16), float(_w), float(_h / 16 + 1)};
        band.color = Color(i / 16.f, _hue, 1 - i / 16.f);
        list.commands.push_back(band);
    }
    canvas.Draw(list);
    fs::create_directories(_file.parent_path());
    canvas.SavePng(_file.string());
}

// A busy screen: a full-screen backdrop, 19 pictures (items, buttons, a half-transparent panel), and
// 10 texts, wrapped Japanese among them.
ui::DrawList BusyScreen() {
    ui::DrawList list;
    list.screenWidth = 1920;
    list.screenHeight = 1080;
    auto picture = [&](Rect _r, std::string _path, Color _c) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Texture;
        c.rect = _r;
        c.texture = std::move(_path);
        c.color = _c;
        list.commands.push_back(c);
    };
    picture({0, 0, 1920, 1080}, "Images/back.png", Color::White());
    for (int i = 0; i < 19; ++i) {
        // Seven to a row: the last, i = 18, lands in column 4 of row 2, at (1080, 680).
        Rect r{float(80 + (i % 7) * 250), float(80 + (i / 7) * 300), 220, 220};
        // Six files serve all 19 pictures, and i = 0, 4, 8, 12 and 16 are drawn at 0.6 alpha, so
        // the frame includes blending.
        picture(r, "Images/item" + std::to_string(i % 6) + ".png", Color(1, 1, 1, i % 4 == 0 ? 0.6f : 1.f));
    }
    for (int i = 0; i < 10; ++i) {
        DrawCommand t;
        t.kind = DrawCommand::Kind::Text;
        t.rect = {float(60 + (i % 2) * 900), float(100 + (i / 2) * 190), 800, 160};
        t.text = i % 3 == 0 ? "引き出しの中に小さな鍵が入っている。「これで扉が開くかもしれない」"
                            : "Item " + std::to_string(i) + ": 古い写真";
        t.style.fontSize = 36;
        t.color = Color(0.1f, 0.1f, 0.1f, 1);
        list.commands.push_back(t);
    }
    return list;
}

void BM_BusyFrameSoftware(benchmark::State& _state) {
    Log::SetConsole(false);
    fs::path root = fs::temp_directory_path() / "escape-render-bench";
    {
        // The canvas and the assets live in this inner block so that they are destroyed before
        // remove_all deletes the files they were made from.
        sdl::SdlAssets assets(root.string(), "");
        WritePicture(assets, root / "Images/back.png", 1920, 1080, 0.2f);
        for (int i = 0; i < 6; ++i)
            WritePicture(assets, root / ("Images/item" + std::to_string(i) + ".png"), 256, 256, i / 6.f);
        sdl::OffscreenCanvas canvas(assets, 1920, 1080);
        ui::DrawList list = BusyScreen();
        canvas.Draw(list); // the first frame decodes and rasterises; the rest is what a frame costs
        for (auto _ : _state) {
            canvas.Draw(list);
            benchmark::DoNotOptimize(canvas.Pixel(960, 540));
        }
    }
    fs::remove_all(root);
    Log::SetConsole(true);
}
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond);
} // namespace
