#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Threads.h"
#include "engine/ui/PictureNeed.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// A decoded picture on its way to a texture: ARGB8888, owned by whoever holds it.
struct DecodedPicture {
    std::string key;
    std::string path; // the asset path it was asked for by
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    size_t bytes = 0;
    bool counted = false; // its pixels are in the cache's staged bytes until SdlAssets::Free
};
void FreeDecoded(DecodedPicture& _picture);

struct PictureSettings {
    // Bytes that decoded pictures and their textures may take together.
    size_t budgetBytes = size_t(64) << 20;
    // Decoding threads; 0 decodes on the calling thread only (every request waits).
    int workers = 2;
    // No threads (a build without them): the workers' queue is decoded by Pump on the main thread, a
    // picture or more each frame until the slice is spent.
    bool sliced = !kThreads;
    double sliceSeconds = kWorkSliceSeconds;
};

// Decoded pictures and fonts, shared by every renderer of the program (the window's and the one
// that draws screenshots). Renderers keep their own textures made from these and report their bytes
// here, so that one budget covers every picture of the program.
//
// Pictures are decoded and rasterised by worker threads: the window's renderer asks for what it
// draws and what the loaded scenes can show, and takes finished pictures a few a frame; screenshots
// decode at once. Everything but the workers' decoding runs on the main thread.
class SdlAssets {
  public:
    // _fontPath empty: ask fontconfig for IPA Gothic (any Japanese sans face will do).
    SdlAssets(std::string _contentRoot, std::string _fontPath, PictureSettings _pictures = {});
    ~SdlAssets();
    SdlAssets(const SdlAssets&) = delete;
    SdlAssets& operator=(const SdlAssets&) = delete;

    const std::string& ContentRoot() const { return contentRoot_; }

    // Cache key of a picture request: the asset path, and for an SVG the size it is rasterised at
    // (the asked size rounded up, so a picture that grows a little is not redrawn every frame).
    std::string PictureKey(const std::string& _assetPath, int _width, int _height);
    // The file of an asset path (.png or .svg; extension optional); empty for a missing picture,
    // logged once per path.
    const std::string& PictureFile(const std::string& _assetPath);
    // Whether a request failed for good (missing or unreadable, logged once).
    bool Failed(const std::string& _key) const { return failed_.count(_key) != 0; }

    // Decodes now on the calling thread; no surface for a missing or unreadable picture.
    DecodedPicture DecodeNow(const std::string& _assetPath, int _width, int _height);

    // Asks the workers for a picture that is drawn now (before anything only prefetched).
    void Request(const std::string& _assetPath, int _width, int _height);
    // The pictures the loaded scenes can show: the prefetch queue is replaced by those not yet
    // decoded, and these are the pictures kept longest when the budget is short.
    void SetScenePictures(const std::vector<ui::PictureNeed>& _needs);
    bool IsScenePicture(const std::string& _key) const { return scene_.count(_key) != 0; }
    // Finished pictures, asked-for ones first, at most _max; the caller owns them and reports the
    // textures it makes of them (Hold). Their pixels count against the budget until given back with
    // Free: while a texture goes up from them, both exist.
    std::vector<DecodedPicture> TakeReady(size_t _max);
    // The bytes of the picture TakeReady would give next; 0 when none is ready.
    size_t NextReadyBytes();
    void Free(DecodedPicture& _picture);
    // Once a frame, after the renderers have made room: hands the workers the prefetches that fit (and,
    // sliced, decodes the frame's share of them).
    void Pump();
    // Requested or prefetched and not yet taken.
    bool Pending(const std::string& _key) const { return pending_.count(_key) != 0; }
    bool AnyPending() const { return !pending_.empty(); }
    // Blocks until nothing is queued or decoding (tests, the benchmarks); sliced, decodes all of it.
    void WaitIdle();

    // The budget. Renderers report the picture textures they make and give back.
    size_t BudgetBytes() const { return settings_.budgetBytes; }
    void Hold(const std::string& _key, size_t _bytes);
    void Release(const std::string& _key, size_t _bytes);
    size_t ResidentBytes() const { return resident_; }
    // Bytes of pictures decoding, decoded, or going up into a texture and not yet freed. A picture
    // counts twice while a worker has it (the decoded pixels and their converted copy).
    size_t StagedBytes() const { return staged_; }
    // What the next prefetch needs made free before it may start; 0 when it fits or there is none.
    size_t PrefetchShortfall() const;

    // For a window, once its first frame is shown: opens the picture and text libraries and looks the
    // font up on a thread of its own, so that the first picture and the first text drawn do not wait
    // for them (some 5-15 ms). Nothing is logged there; what went wrong is said at first use.
    void PrepareAhead();

    // Content files changed while the program runs (a development build's live reload; paths below the
    // content folder): the pictures made from them are read again at their next use. Renderers drop
    // their textures of them before their next frame (ForgottenSince).
    void ForgetFiles(const std::vector<std::string>& _files);
    uint64_t Forgets() const { return forgets_; }
    // Whether the picture of an asset path was forgotten after the given count of ForgetFiles calls.
    bool ForgottenSince(const std::string& _assetPath, uint64_t _since) const {
        auto it = forgotten_.find(_assetPath);
        return it != forgotten_.end() && it->second > _since;
    }

    // The font at a pixel size; none (logged once) when no font could be opened.
    TTF_Font* Font(int _pixelSize);
    float Advance(int _pixelSize, char32_t _cp);
    const std::string& FontFile();

  private:
    struct Job {
        std::string key, path, file;
        bool svg = false;
        int width = 0, height = 0; // the rasterised size of an SVG
        bool urgent = false;
        size_t estimate = 0;
    };
    Job MakeJob(const std::string& _assetPath, int _width, int _height, bool _urgent);
    static DecodedPicture Decode(const Job& _job, std::string& _error);
    void Dispatch();
    // Decoding lanes: the worker threads, or the slices standing in for them.
    size_t Lanes() const {
        return settings_.sliced ? size_t(std::max(settings_.workers, 0)) : workers_.size();
    }
    // The next job of the queue, asked-for ones first; the caller holds mutex_.
    Job TakeJob();
    // Sliced: decodes queued jobs on this thread until _seconds are spent (at least one), or all of
    // them when _seconds is negative.
    void DecodeQueued(double _seconds);
    void WorkerLoop();
    void Collect();
    std::string ResolveFont(const std::string& _setting);

    std::string contentRoot_;
    std::string fontSetting_;
    std::string fontFile_;
    bool fontResolved_ = false;
    std::future<std::optional<std::string>> fontAhead_; // the font looked up ahead, if it could be
    bool fontFailed_ = false;
    PictureSettings settings_;
    std::map<std::string, std::string> files_; // asset path -> file ("" when missing)
    std::unordered_set<std::string> failed_;
    uint64_t forgets_ = 0;
    std::map<std::string, uint64_t> forgotten_; // asset path -> the ForgetFiles call that dropped it
    std::unordered_set<std::string> scene_;
    std::vector<Job> prefetch_;                 // not yet handed to the workers, in order of need
    std::unordered_set<std::string> pending_;   // queued, decoding or finished and not yet taken
    std::vector<DecodedPicture> ready_;         // finished, collected from the workers
    size_t urgentReady_ = 0;                    // the asked-for ones at the front of ready_
    std::unordered_map<std::string, int> held_; // key -> renderers holding its texture
    size_t resident_ = 0, staged_ = 0;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<uint64_t, float> advances_;

    // Shared with the workers.
    struct Finished {
        Job job;
        DecodedPicture picture;
        std::string error;
    };
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Job> queue_; // urgent ones at the back, taken from there
    std::vector<Finished> done_;
    int busy_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

// The file fontconfig offers for a pattern such as "IPAGothic:lang=ja"; empty when none.
std::string FindFontFile(const std::string& _pattern);

} // namespace engine::sdl
