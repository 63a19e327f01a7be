/*
 * Turns asset paths into decoded pictures and fonts for renderers, keeping a byte count against
 * one budget. A picture becomes a Job, which waits in queue_ (prefetches wait in prefetch_ first),
 * is decoded by a worker or a slice of the main thread, and passes through done_ and ready_ to the
 * caller. The mutex guards just queue_, done_, busy_ and stop_; the other caches and counters
 * belong to the main thread. A caller takes a picture, reports its texture with Hold, then gives
 * the pixels back with Free. Pump must run each frame, or prefetches never start.
 */
#include "engine/backend/sdl/SdlAssets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/core/AssetFile.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
// What a picture takes while a worker decodes it: the pixels as decoded and their converted copy.
size_t InFlight(size_t _estimate) {
    // A 1000x1000 picture is estimated at 4,000,000 bytes and so reserves 8,000,000 while it is
    // decoded.
    return 2 * _estimate;
}

// SVGs are rasterised in steps of this many pixels.
constexpr int SvgStep = 64;
// Rounds up to a multiple of the step, and never below one step: 64 stays 64, 65 gives 128 / 64 *
// 64 = 128, and 0 gives 64.
int StepUp(int _v) {
    return std::max(SvgStep, (_v + SvgStep - 1) / SvgStep * SvgStep);
}

struct Libraries {
    Libraries() {
#ifdef __GLIBC__
        // Pictures are megabytes each and come and go with the scenes: served straight by the system
        // (never from the heap, where freed ones would stay in the process), so freeing one gives its
        // memory back and the budget is what the process holds.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    }
};

// Compares the ending without regard to case, so "a.SVG" counts. An empty name, which stands for a
// missing picture, gives false.
bool IsSvgFile(const std::string& _file) {
    auto dot = _file.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = _file.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".svg";
}

// The decoded size of a PNG from its header, without decoding it; 0 when it cannot be read.
size_t PngBytes(const std::string& _file) {
    std::ifstream in(_file, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
    // PNG stores numbers with the high byte first, so they are put together byte by byte, whatever
    // the order of the machine.
    auto be32 = [&](int _at) {
        return uint32_t(h[_at]) << 24 | uint32_t(h[_at + 1]) << 16 | uint32_t(h[_at + 2]) << 8 | h[_at + 3];
    };
    // Width and height stand at bytes 16 and 20 of a PNG. Both are held in 64 bits, and the limit
    // below keeps w * hgt * 4 far from overflowing.
    uint64_t w = be32(16), hgt = be32(20);
    return w > 0 && hgt > 0 && w < 65536 && hgt < 65536 ? size_t(w * hgt * 4) : 0;
}

// The same pixels as ARGB8888, red and blue swapped in place, for a surface decoded as ABGR8888 (SVGs,
// PNGs with alpha): converting it would make a second picture's worth of memory while both exist. The
// surface given back borrows the pixels and keeps their owner as its user data (FreeDecoded frees
// both); none when that cannot be done here.
SDL_Surface* InOrderInPlace(SDL_Surface* _surface) {
    // The checks come before any pixel is touched, so after a null result the caller can still
    // convert the surface the ordinary way. A surface whose user data is taken is refused, since
    // that field has to carry the owner.
    if (_surface->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(_surface) || _surface->userdata)
        return nullptr;
    SDL_Surface* ordered = SDL_CreateRGBSurfaceWithFormatFrom(_surface->pixels, _surface->w, _surface->h, 32,
                                                              _surface->pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!ordered) return nullptr;
    for (int y = 0; y < _surface->h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(_surface->pixels) + size_t(y) * _surface->pitch);
        for (int x = 0; x < _surface->w; ++x) {
            // Alpha and green stay where they are while the outer two colour bytes change places:
            // 0xFF112233 becomes 0xFF332211. From here on the old surface's format no longer
            // describes its pixels, so only the new one may be read.
            Uint32 p = row[x];
            row[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        }
    }
    ordered->userdata = _surface;
    return ordered;
}

// Reads pixels as 32-bit values, which holds because Decode passes only ARGB8888 surfaces. It
// stops at the first pixel whose alpha is not full; a format without alpha is opaque without a
// scan.
bool IsOpaque(SDL_Surface* _surface) {
    if (!_surface->format->Amask) return true;
    if (SDL_MUSTLOCK(_surface)) SDL_LockSurface(_surface);
    bool opaque = true;
    for (int y = 0; y < _surface->h && opaque; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(_surface->pixels) +
                                                    y * _surface->pitch);
        for (int x = 0; x < _surface->w; ++x)
            if ((row[x] & _surface->format->Amask) != _surface->format->Amask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(_surface)) SDL_UnlockSurface(_surface);
    return opaque;
}
} // namespace

// Takes an empty picture too, and clears the pointer so that a second call does nothing. The owner
// is read before the first free, because the field goes away with the surface that holds it.
void FreeDecoded(DecodedPicture& _picture) {
    if (_picture.surface) {
        // A picture put in order in place lends the pixels of the surface it was decoded into.
        auto* owner = static_cast<SDL_Surface*>(_picture.surface->userdata);
        SDL_FreeSurface(_picture.surface);
        if (owner) SDL_FreeSurface(owner);
    }
    _picture.surface = nullptr;
}

namespace {
constexpr const char* JapaneseFont = "IPAGothic:lang=ja";

// Returns an empty string when the library, the configuration, the pattern or a match is lacking.
// Each fontconfig object made on the way is destroyed before returning.
std::string FindFontFile(const FontconfigLibrary* _fc, const std::string& _pattern) {
    if (!_fc) return {};
    // A configuration of our own, given back after the lookup: fontconfig's global one is never freed.
    FcConfig* config = _fc->InitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    if (FcPattern* pattern = _fc->NameParse(reinterpret_cast<const FcChar8*>(_pattern.c_str()))) {
        // Fontconfig expects both substitutions on a pattern before it is matched; they fill in
        // the configured aliases and the default values.
        _fc->ConfigSubstitute(config, pattern, FcMatchPattern);
        _fc->DefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = _fc->FontMatch(config, pattern, &result)) {
            // The path belongs to the match, so it is copied into the string before the match is
            // destroyed.
            FcChar8* path = nullptr;
            if (_fc->PatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            _fc->PatternDestroy(match);
        }
        _fc->PatternDestroy(pattern);
    }
    _fc->ConfigDestroy(config);
    return file;
}
} // namespace

std::string FindFontFile(const std::string& _pattern) {
    return FindFontFile(FontconfigLib(), _pattern);
}

SdlAssets::SdlAssets(std::string _contentRoot, std::string _fontPath, PictureSettings _pictures)
    : contentRoot_(std::move(_contentRoot)), fontSetting_(std::move(_fontPath)), settings_(_pictures) {
    static Libraries libraries; // lives to the end of the program, after every cache is gone
    // With no workers and no slicing, no thread starts, Lanes() is 0 and Request decodes on the
    // spot. The threads use this object, so they start in the body, when all members have been
    // built.
    if (!settings_.sliced)
        for (int i = 0; i < settings_.workers; ++i)
            workers_.emplace_back([this] { WorkerLoop(); });
}

void SdlAssets::PrepareAhead() {
    // Without threads there is no ahead: the libraries and the font are found at first use.
    if (fontAhead_.valid() || fontResolved_ || settings_.sliced) return;
    // Read here so that the thread captures a plain bool and touches no member. It returns nullopt
    // for "not looked up", which makes ResolveFont ask again, and an empty string for "looked up,
    // nothing found", which does not.
    bool lookUp = fontSetting_.empty();
    fontAhead_ = std::async(std::launch::async, [lookUp]() -> std::optional<std::string> {
        LoadLibrariesAhead();
        if (!lookUp) return std::nullopt;
        const FontconfigLibrary* fc = FontconfigQuietly();
        if (!fc) return std::nullopt; // the main thread's lookup says why
        return FindFontFile(fc, JapaneseFont);
    });
}

// The workers are joined before done_ is read, so no lock is needed there. A worker in the middle
// of a picture finishes it and leaves it in done_, where it is freed; jobs still queued are
// dropped, as they own no surface.
SdlAssets::~SdlAssets() {
    if (fontAhead_.valid()) fontAhead_.wait();
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a worker between testing its condition and going to sleep cannot
        // miss the wake-up.
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_)
        t.join();
    for (auto& f : done_)
        FreeDecoded(f.picture);
    for (auto& r : ready_)
        FreeDecoded(r);
    for (auto& [size, font] : fonts_)
        if (font) FontLib()->CloseFont(font);
}

// ---- fonts

std::string SdlAssets::ResolveFont(const std::string& _setting) {
    // A font file named in the settings wins if it can be opened. Otherwise the result looked up
    // ahead is used, and only without one is fontconfig asked here.
    if (!_setting.empty()) {
        if (SDL_RWops* probe = SDL_RWFromFile(_setting.c_str(), "rb")) {
            SDL_RWclose(probe);
            return _setting;
        }
        Log::Error("font not found: [" + _setting + "], asking fontconfig");
    }
    std::optional<std::string> ahead;
    // Waits for the lookup if it is still running, and leaves the future invalid, so the result is
    // taken once.
    if (fontAhead_.valid()) ahead = fontAhead_.get();
    std::string found = ahead ? *ahead : FindFontFile(JapaneseFont);
    if (found.empty()) Log::Error("no font found for Japanese text: texts are not drawn");
    return found;
}

const std::string& SdlAssets::FontFile() {
    // Found when first needed: fontconfig's scan is no business of the window's start.
    if (!fontResolved_) {
        // Set whatever the outcome, so a failed lookup is not repeated for every text.
        fontResolved_ = true;
        fontFile_ = ResolveFont(fontSetting_);
    }
    return fontFile_;
}

// The cache owns the fonts and closes them in the destructor; callers must not close them.
// FontFile() has to run first, as it fills the fontFile_ used below.
TTF_Font* SdlAssets::Font(int _pixelSize) {
    const FontLibrary* ttf = FontLib();
    if (!ttf || FontFile().empty()) return nullptr;
    _pixelSize = std::clamp(_pixelSize, 1, 1000);
    auto it = fonts_.find(_pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = ttf->OpenFont(fontFile_.c_str(), _pixelSize);
    if (!font) {
        if (!fontFailed_) Log::Error("font unreadable: [" + fontFile_ + "] " + TTF_GetError());
        fontFailed_ = true;
    } else {
        // Lines are measured per character; kerning would make the drawn run differ from the measure.
        ttf->SetFontKerning(font, 0);
        ttf->SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    // A font that failed to open is stored as null too, so the same size is not tried again.
    // fontFailed_ keeps the log to one line over all sizes.
    fonts_[_pixelSize] = font;
    return font;
}

float SdlAssets::Advance(int _pixelSize, char32_t _cp) {
    // The size fills the upper 32 bits and the character the lower: size 16 with U+3042 gives
    // 0x0000001000003042, so no two pairs share a key.
    uint64_t key = (uint64_t(uint32_t(_pixelSize)) << 32) | _cp;
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    float advance = 0;
    if (TTF_Font* font = Font(_pixelSize)) {
        int minx, maxx, miny, maxy, adv = 0;
        if (FontLib()->GlyphMetrics32(font, Uint32(_cp), &minx, &maxx, &miny, &maxy, &adv) == 0)
            advance = float(adv);
    }
    // A width of 0, for a missing font or failed metrics, is remembered like any other.
    advances_[key] = advance;
    return advance;
}

// ---- pictures

const std::string& SdlAssets::PictureFile(const std::string& _assetPath) {
    // Missing files are remembered as empty strings, which saves further searches. The returned
    // reference stays valid while other paths are added, as map entries do not move, but ends when
    // ForgetFiles erases the entry.
    auto file = files_.find(_assetPath);
    if (file == files_.end()) {
        std::string resolved = ResolveAssetFile(contentRoot_, _assetPath, {".png", ".svg"});
        if (resolved.empty()) Log::Warning("picture not found: [" + _assetPath + "]");
        file = files_.emplace(_assetPath, resolved).first;
    }
    return file->second;
}

void SdlAssets::ForgetFiles(const std::vector<std::string>& _files) {
    namespace fs = std::filesystem;
    // Both sides of the comparison are normalised, so "content/./a.png" and "content/a.png" count
    // as one file.
    std::set<fs::path> changed;
    for (auto& f : _files)
        changed.insert((fs::path(contentRoot_) / f).lexically_normal());
    // Raised even when nothing matches. A renderer that last noted 3 sees a path stamped 4 by this
    // call as forgotten, and stops seeing it so once it has noted 4.
    ++forgets_;
    for (auto it = files_.begin(); it != files_.end();) {
        // A picture that was missing may be the file just added.
        const std::string file =
            it->second.empty() ? ResolveAssetFile(contentRoot_, it->first, {".png", ".svg"}) : it->second;
        if (file.empty() || !changed.count(fs::path(file).lexically_normal())) {
            ++it;
            continue;
        }
        // A reference into the entry itself, so the erase has to come last.
        const std::string& path = it->first;
        forgotten_[path] = forgets_;
        // Drops the failure of the path and of all its SVG sizes, such as "icon@128x64". The "@"
        // keeps a longer name like "icon2" out of it.
        for (auto f = failed_.begin(); f != failed_.end();)
            f = *f == path || f->rfind(path + "@", 0) == 0 ? failed_.erase(f) : std::next(f);
        it = files_.erase(it);
    }
}

// An SVG "icon" asked for at 100x30 gets the key "icon@128x64". A PNG has one key for all sizes,
// and so does a missing picture, whose empty file name is no SVG.
std::string SdlAssets::PictureKey(const std::string& _assetPath, int _width, int _height) {
    if (IsSvgFile(PictureFile(_assetPath)))
        return _assetPath + "@" + std::to_string(StepUp(_width)) + "x" + std::to_string(StepUp(_height));
    return _assetPath;
}

// Uses the file cache, so it must run on the main thread; the finished job then holds all that
// Decode needs. The size is rounded as in PictureKey, so key and pixels agree.
SdlAssets::Job SdlAssets::MakeJob(const std::string& _assetPath, int _width, int _height, bool _urgent) {
    // Opened here, on the main thread, before any worker needs it (so its log line, if any, is too).
    ImageLib();
    Job job;
    job.path = _assetPath;
    job.file = PictureFile(_assetPath);
    job.key = PictureKey(_assetPath, _width, _height);
    job.svg = IsSvgFile(job.file);
    job.urgent = _urgent;
    if (job.svg) {
        job.width = StepUp(_width);
        job.height = StepUp(_height);
        job.estimate = size_t(job.width) * size_t(job.height) * 4;
    } else if (!job.file.empty()) {
        // An unreadable header gives 0, so such a picture reserves nothing until Collect counts
        // its real bytes.
        job.estimate = PngBytes(job.file);
    }
    return job;
}

// Static and working from the job alone, so workers can run it without the lock. Failure shows as
// a null surface, with the reason in _error.
DecodedPicture SdlAssets::Decode(const Job& _job, std::string& _error) {
    DecodedPicture out;
    out.key = _job.key;
    out.path = _job.path;
    SDL_Surface* surface = nullptr;
    const ImageLibrary* image = ImageLib();
    if (!image) {
        _error = "SDL_image is not there";
        return out;
    }
    if (_job.svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(_job.file.c_str(), "rb")) {
            surface = image->LoadSizedSVG_RW(rw, _job.width, _job.height);
            SDL_RWclose(rw);
        }
    } else {
        surface = image->Load(_job.file.c_str());
    }
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // When the order is changed in place, the old surface must live on, because its pixels are
        // still in use. The fallback makes a full copy, so there the old surface is freed at once.
        SDL_Surface* converted = InOrderInPlace(surface);
        if (!converted) {
            converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
        }
        surface = converted;
    }
    if (!surface) {
        // SDL keeps its error text per thread, so it is fetched here on the decoding thread; the
        // main thread could not read it later.
        _error = IMG_GetError();
        return out;
    }
    out.surface = surface;
    out.opaque = IsOpaque(surface);
    out.bytes = size_t(surface->pitch) * size_t(surface->h);
    return out;
}

// Bypasses the queue and the staged bytes: the picture is not marked as counted, so Free subtracts
// nothing for it. A failure is remembered under its key and not tried again until ForgetFiles
// clears it.
DecodedPicture SdlAssets::DecodeNow(const std::string& _assetPath, int _width, int _height) {
    Job job = MakeJob(_assetPath, _width, _height, true);
    if (job.file.empty() || failed_.count(job.key)) return {};
    std::string error;
    DecodedPicture picture = Decode(job, error);
    if (!picture.surface) {
        Log::Warning("picture unreadable: [" + job.file + "] " + error);
        failed_.insert(job.key);
    }
    return picture;
}

void SdlAssets::Request(const std::string& _assetPath, int _width, int _height) {
    std::string key = PictureKey(_assetPath, _width, _height);
    if (failed_.count(key) || PictureFile(_assetPath).empty()) return;
    if (pending_.count(key)) {
        // Still waiting for a worker: it goes before the prefetches.
        auto queued =
            std::find_if(prefetch_.begin(), prefetch_.end(), [&](const Job& j) { return j.key == key; });
        std::lock_guard lock(mutex_);
        if (queued != prefetch_.end()) {
            Job job = std::move(*queued);
            prefetch_.erase(queued);
            job.urgent = true;
            staged_ += InFlight(job.estimate);
            queue_.push_back(std::move(job));
            wake_.notify_one();
        } else {
            // The job may still be queued as a prefetch; the mark makes TakeJob choose it first.
            // If a worker already has it, nothing is left to hurry.
            for (auto& j : queue_)
                if (j.key == key) j.urgent = true;
        }
        return;
    }
    // Drawn pictures are queued without a look at the budget, unlike prefetches. An entry for the
    // same key in prefetch_ may stay, since Dispatch drops it while the key is pending or held.
    Job job = MakeJob(_assetPath, _width, _height, true);
    pending_.insert(key);
    staged_ += InFlight(job.estimate);
    std::lock_guard lock(mutex_);
    // The result still goes through done_, so Collect does the same counting and logging as for a
    // worker's picture.
    if (Lanes() == 0) {
        std::string error;
        DecodedPicture picture = Decode(job, error);
        done_.push_back({std::move(job), picture, std::move(error)});
        return;
    }
    queue_.push_back(std::move(job));
    wake_.notify_one();
}

// Jobs already handed to the workers are not recalled. Pictures pending or held are queued here
// all the same and skipped later by Dispatch.
void SdlAssets::SetScenePictures(const std::vector<ui::PictureNeed>& _needs) {
    scene_.clear();
    prefetch_.clear();
    for (auto& need : _needs) {
        if (PictureFile(need.path).empty()) continue;
        Job job = MakeJob(need.path, need.width, need.height, false);
        // Needs that share a key are queued once: one SVG at 100x100 and 120x120 is "@128x128"
        // both times. A failed picture stays in the scene set but is not queued.
        if (!scene_.insert(job.key).second || failed_.count(job.key)) continue;
        prefetch_.push_back(std::move(job));
    }
    if (ESCAPE_DEVELOPMENT)
        Log::Info("pictures: " + std::to_string(scene_.size()) + " in the scene, " +
                  std::to_string(resident_ >> 20) + " MiB of " + std::to_string(settings_.budgetBytes >> 20) +
                  " MiB held");
}

// Looks at the first prefetch still to be done, with the same sum as Dispatch. With a 64 MiB
// budget, 60 MiB resident and a 4 MiB picture, the need is 60 + 8 = 68 MiB, so 4 MiB are short.
size_t SdlAssets::PrefetchShortfall() const {
    for (auto& job : prefetch_) {
        if (pending_.count(job.key) || held_.count(job.key)) continue;
        size_t need = resident_ + staged_ + InFlight(job.estimate);
        return need > settings_.budgetBytes ? need - settings_.budgetBytes : 0;
    }
    return 0;
}

void SdlAssets::Dispatch() {
    while (!prefetch_.empty()) {
        {
            std::lock_guard lock(mutex_);
            int waiting = 0;
            for (auto& j : queue_)
                waiting += !j.urgent;
            // Hands over no more prefetches than there are lanes. The rest stay in prefetch_,
            // where a new scene can still replace them.
            if (Lanes() == 0 || waiting + busy_ >= int(Lanes())) return;
        }
        Job& next = prefetch_.front();
        if (pending_.count(next.key) || held_.count(next.key)) {
            prefetch_.erase(prefetch_.begin());
            continue;
        }
        // Stops here and does not try a smaller one further on, so the order of need is kept. The
        // entry stays in front for a later call, when room has been made.
        if (resident_ + staged_ + InFlight(next.estimate) > settings_.budgetBytes) return;
        // Moved out before the erase, as next refers to the front element.
        Job job = std::move(next);
        prefetch_.erase(prefetch_.begin());
        pending_.insert(job.key);
        staged_ += InFlight(job.estimate);
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        wake_.notify_one();
    }
}

// The queue must not be empty. Within each kind the oldest goes first: prefetch A, then urgent B
// and C, come out as B, C, A.
SdlAssets::Job SdlAssets::TakeJob() {
    auto pick = std::find_if(queue_.begin(), queue_.end(), [](const Job& j) { return j.urgent; });
    if (pick == queue_.end()) pick = queue_.begin();
    Job job = std::move(*pick);
    queue_.erase(pick);
    return job;
}

void SdlAssets::DecodeQueued(double _seconds) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            job = TakeJob();
        }
        std::string error;
        DecodedPicture picture = Decode(job, error);
        {
            // The lock is taken only around the two lists, not while decoding. The time is checked
            // after each picture, so a slice can run over by the length of one.
            std::lock_guard lock(mutex_);
            done_.push_back({std::move(job), picture, std::move(error)});
        }
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (_seconds >= 0 && spent.count() >= _seconds) return;
    }
}

void SdlAssets::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        Job job = TakeJob();
        // Raised under the same lock that took the job, so WaitIdle never sees an empty queue and
        // no busy worker while a picture is in hand.
        ++busy_;
        lock.unlock();
        std::string error;
        DecodedPicture picture = Decode(job, error);
        lock.lock();
        --busy_;
        // Stored before idle_ is signalled, so the Collect that follows the wait finds the last
        // picture.
        done_.push_back({std::move(job), picture, std::move(error)});
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

void SdlAssets::Collect() {
    std::vector<Finished> done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out, so the workers are held up for a moment only and the counting below needs
        // no lock.
        done.swap(done_);
    }
    for (auto& f : done) {
        // Gives back the reservation; the real bytes are added below. A 1000x1000 picture goes
        // from 8,000,000 to 4,000,000 here and to 0 in Free. The minimum keeps the unsigned count
        // from wrapping.
        staged_ -= std::min(staged_, InFlight(f.job.estimate));
        if (!f.picture.surface) {
            pending_.erase(f.job.key);
            if (failed_.insert(f.job.key).second)
                Log::Warning("picture unreadable: [" + f.job.file + "] " + f.error);
            continue;
        }
        staged_ += f.picture.bytes;
        // Tells Free that these bytes are to be subtracted. Below, an urgent picture goes behind
        // the urgent ones before it: with two of them in front, a third is put at index 2.
        f.picture.counted = true;
        // Asked-for pictures go before prefetched ones.
        if (f.job.urgent)
            ready_.insert(ready_.begin() + std::ptrdiff_t(urgentReady_++), std::move(f.picture));
        else
            ready_.push_back(std::move(f.picture));
    }
}

std::vector<DecodedPicture> SdlAssets::TakeReady(size_t _max) {
    Collect();
    std::vector<DecodedPicture> out;
    while (!ready_.empty() && out.size() < _max) {
        out.push_back(std::move(ready_.front()));
        ready_.erase(ready_.begin());
        // The urgent ones stand in front, so each picture taken uses up one of them until none is
        // left.
        if (urgentReady_) --urgentReady_;
        pending_.erase(out.back().key);
    }
    return out;
}

size_t SdlAssets::NextReadyBytes() {
    Collect();
    // At least 1 for a ready picture, so that 0 can only mean that none is ready.
    return ready_.empty() ? 0 : std::max<size_t>(ready_.front().bytes, 1);
}

void SdlAssets::Free(DecodedPicture& _picture) {
    if (_picture.counted) staged_ -= std::min(staged_, _picture.bytes);
    // Cleared so that a second call does not subtract the bytes again.
    _picture.counted = false;
    FreeDecoded(_picture);
}

void SdlAssets::Pump() {
    // Collected first, because replacing reservations with real sizes can make room for the
    // prefetches that Dispatch tests. What a slice decodes afterwards is picked up by the next
    // Collect.
    Collect();
    Dispatch();
    if (settings_.sliced) DecodeQueued(settings_.sliceSeconds);
}

void SdlAssets::WaitIdle() {
    for (;;) {
        Dispatch();
        if (settings_.sliced) {
            DecodeQueued(-1);
        } else {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
        }
        Collect();
        // Collecting may have freed enough budget for further prefetches, so they are handed out
        // before the test for the end. Prefetches that still do not fit stay behind, and the wait
        // ends without them.
        Dispatch();
        std::lock_guard lock(mutex_);
        if (queue_.empty() && busy_ == 0) return;
    }
}

// Each renderer has its own texture, so each call adds its bytes: two renderers holding one 4 MiB
// picture make a count of 2 and 8 MiB resident.
void SdlAssets::Hold(const std::string& _key, size_t _bytes) {
    ++held_[_key];
    resident_ += _bytes;
}

// The key counts as held until its last holder lets go. Pass the same size as to Hold, or the
// resident count drifts; it stops at 0 and does not wrap.
void SdlAssets::Release(const std::string& _key, size_t _bytes) {
    auto it = held_.find(_key);
    if (it != held_.end() && --it->second == 0) held_.erase(it);
    resident_ -= std::min(resident_, _bytes);
}

} // namespace engine::sdl
