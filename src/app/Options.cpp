/*
 * Reads the command line into an Options structure and supplies the help text. ParseOptions goes
 * through the arguments once, from left to right, and stops at the first one it cannot accept,
 * with a message in _error; fields set before that keep their new values. Numbers go through
 * ParseNumber, which takes a text only as a whole and within a range, and RangeText puts the same
 * limits into the messages. Rules that join several options are checked after the last argument.
 */
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace app {

namespace {

// Splits at _sep and passes each part through ParseNumber, so an empty part, as in "1,,2,3",
// refuses the whole text. On a refusal _out may hold the parts read so far, so use it only after
// true.
bool ParseNumbers(const std::string& _s, char _sep, std::vector<double>& _out, size_t _count, double _min,
                  double _max, bool _whole) {
    _out.clear();
    std::stringstream ss(_s);
    std::string part;
    while (std::getline(ss, part, _sep)) {
        auto v = ParseNumber(part, _min, _max, _whole);
        if (!v) return false;
        _out.push_back(*v);
    }
    // "1x" splits into one part: a trailing separator is a missing number.
    return _out.size() == _count && !_s.empty() && _s.back() != _sep;
}

std::string Number(double _v) {
    char buf[32];
    // Ten significant digits print the largest quiz seed in full as 4294967295; plain %g would
    // give 4.29497e+09.
    std::snprintf(buf, sizeof buf, "%.10g", _v);
    return buf;
}

} // namespace

// Gives a value only if the whole text is one finite number from _min to _max, both included. The
// text is read by strtod, so a sign or an exponent is accepted: "1e3" is 1000.
std::optional<double> ParseNumber(const std::string& _text, double _min, double _max, bool _whole) {
    // Both cases would slip past strtod: it skips leading spaces, and for an empty text it returns
    // 0 with end already at the terminator. The cast is needed because isspace is undefined for
    // negative char values.
    if (_text.empty() || std::isspace(static_cast<unsigned char>(_text.front()))) return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(_text.c_str(), &end);
    // end stops at the first character not read: "12ab" leaves it at 'a', and "abc" at the start.
    // strtod also reads "inf" and "nan", and a NaN would pass the range test below, since both
    // comparisons with it are false.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    if (v < _min || v > _max) return std::nullopt;
    if (_whole && v != std::floor(v)) return std::nullopt;
    return v;
}

std::string RangeText(double _min, double _max) {
    return "from " + Number(_min) + " to " + Number(_max);
}

// The text is written by hand beside ParseOptions, so an option added, renamed or given another
// default has to be changed here too.
std::string HelpText(bool _development) {
    std::string text =
        "usage: escape-game [options]\n"
        "  --help                 show this help and exit\n"
        "  --version              show the version and exit\n"
        "  --headless             run without a window (fixed step, no sleep); the default is a window\n"
        "  --window WxH           the window's size, which is the screen the game measures without "
        "--device\n"
        "  --fullscreen           start in full screen (F11 switches)\n"
        "  --software             draw with SDL's software renderer\n"
        "  --renderer NAME        draw with this renderer (software, opengl, opengles2); by default the\n"
        "                         accelerated one, unless its OpenGL is itself software\n"
        "  --seconds S            length of the run in seconds of game time\n"
        "  --frames N             length of the run in frames\n"
        "  --data-dir DIR         where saved data is kept\n"
        "  --content DIR          the content folder (scenes, rooms, images, sounds)\n"
        "  --device WxH           the screen to measure, in pixels (a device profile)\n"
        "  --safe-area X,Y,W,H    that screen's safe area, pixels from the lower-left\n"
        "  --dpi N                that screen's density\n"
        "  --log FILE             also write the log to FILE\n"
        "  --frame-times FILE     write a line for every frame: ms since start, ms the frame worked, game\n"
        "                         time, drawn, whether a tap at the centre is taken, scene, last tapped\n"
        "  --check [PATH]         validate content files (a file or folder) and exit\n"
        "  --check-solve          with --check: also search each room file checked for its first way out\n"
        "  --reference FILE       write the component reference (docs/reference.md) and exit\n"
        "  --save-keys ROOM       write the list of save keys beside a room file (Rooms/X.yaml) and exit\n"
        "  --room ROOM            play one room file (Rooms/X.yaml) in the preview scene, with a data\n"
        "                         folder of its own unless --data-dir names one\n"
        "  --solve ROOM           search a room file's states for the way out and for dead ends, and exit\n"
        "  --write-script FILE    with --solve (or --check-solve of one room): write the way out as a\n"
        "                         --script walkthrough for --room\n"
        "  --solve-states N       with --solve: stop short after N states (default 20000)\n"
        "  --solve-seconds S      with --solve: stop short after S seconds (default 120)\n"
        "  --solve-first          with --solve: stop at the first way out (no dead ends looked for)\n"
        "  --solve-needed         with --solve: search again with each puzzle of the way out forbidden, to\n"
        "                         prove which puzzles every way out passes (the limits hold for each)\n"

        "  --scene NAME           start at this scene after Initialize (instead of the title)\n"
        "  --script FILE          run timed steps from a YAML list, e.g. - {at: 2.5, tap: /Scene/Button}\n"
        "  --record FILE          write the taps, keys and text of the play to FILE as a --script\n"
        "  --screenshot S:FILE    write a PNG of the screen at second S (repeatable)\n"
        "  --font FILE            the font to draw text with (default: IPA Gothic through fontconfig)\n"
        "  --offline              report the network as unreachable\n"
        "  --ads MODE             the local ad stand-ins: complete (default), fail (every load fails),\n"
        "                         none (no ad service), abandon (videos are closed before their end),\n"
        "                         playfail (videos load but fail to show)\n"
        "  --ad-seconds S         how long a stand-in video runs (default 5)\n"
        "  --quiz-seed N          shuffle the quizzes' choices from this seed (the same order each run)\n"
        "  --picture-budget MIB   memory for decoded pictures and their textures (default 64)\n";
    // The last block lists options that ParseOptions accepts only when its own _development is
    // true; pass both functions the same value.
    if (!_development) return text;
    return text +
           "development build:\n"
           "  --delete-save-data     start with the saved data cleared (the key file stays)\n"
           "  --banner on|off        force the banner status at start\n"
           "  --export-talks ROOM FILE  write a room file's talk list (Rooms/X.yaml) to FILE and exit\n";
}

bool ParseOptions(int _argc, char** _argv, Options& _o, std::string& _error, bool _development) {
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option. It is taken whatever it looks like: after --log, even "--headless" is a file name.
    auto need = [&](int& i, const std::string& _name, std::string& _value) {
        if (i + 1 >= _argc) {
            _error = _name + " needs a value";
            return false;
        }
        _value = _argv[++i];
        return true;
    };
    // Returns false so that a caller can refuse in one statement. A --dpi of 0 gives: --dpi takes
    // a density from 1 to 10000 (got "0").
    auto refuse = [&](const std::string& _name, const std::string& _takes, const std::string& _got) {
        _error = _name + " takes " + _takes + " (got \"" + _got + "\")";
        return false;
    };
    const std::string seconds = "a number of seconds " + RangeText(0, kMaxRunSeconds);
    const std::string size = "WxH, whole pixels " + RangeText(1, kMaxScreenSide);
    // Starts at 1, since the first argument is the program's name. When an option such as
    // --seconds is repeated the last value wins, while screenshots add up.
    for (int i = 1; i < _argc; ++i) {
        std::string a = _argv[i], v;
        std::vector<double> n;
        if (a == "--help" || a == "-h")
            _o.help = true;
        else if (a == "--version")
            _o.version = true;
        else if (a == "--headless")
            _o.headless = true;
        else if (a == "--offline")
            _o.offline = true;
        else if (a == "--fullscreen")
            _o.fullscreen = true;
        else if (a == "--software")
            _o.softwareRenderer = true;
        else if (a == "--renderer") {
            // The value goes into v first and reaches the options only after its check; options
            // that take any text, such as --log, let need write into their field directly.
            if (!need(i, a, v)) return false;
            if (v != "software" && v != "opengl" && v != "opengles2")
                return refuse(a, "software, opengl or opengles2", v);
            _o.renderer = v;
        } else if (a == "--seconds") {
            if (!need(i, a, v)) return false;
            auto s = ParseNumber(v, 0, kMaxRunSeconds);
            if (!s) return refuse(a, seconds, v);
            _o.seconds = *s;
        } else if (a == "--frames") {
            if (!need(i, a, v)) return false;
            // Digits only, and no more than a 64-bit count holds.
            bool digits = !v.empty() && v.size() <= 18;
            // Checked by character rather than with ParseNumber: a double holds each whole number
            // only up to 2^53, about 9.007e15, and longer counts would be rounded. Signs, points
            // and exponents are refused too.
            for (char c : v)
                digits = digits && std::isdigit(static_cast<unsigned char>(c));
            if (!digits) return refuse(a, "a whole number of frames from 0 to 999999999999999999", v);
            // Cannot throw: the text is one to eighteen digits, and the largest such number is
            // below the 64-bit limit of 9223372036854775807.
            _o.frames = std::stoll(v);
        } else if (a == "--data-dir") {
            if (!need(i, a, _o.dataDir)) return false;
        } else if (a == "--content") {
            if (!need(i, a, _o.contentDir)) return false;
        } else if (a == "--device" || a == "--window") {
            if (!need(i, a, v)) return false;
            // Two whole numbers of at least 1, so no side can be 0: "1080x2400" splits into 1080
            // and 2400, while "0x2400", "1080.5x2400" and "1080" are refused.
            if (!ParseNumbers(v, 'x', n, 2, 1, kMaxScreenSide, true)) return refuse(a, size, v);
            (a == "--device" ? _o.device : _o.window) = engine::Vec2{float(n[0]), float(n[1])};
        } else if (a == "--safe-area") {
            if (!need(i, a, v)) return false;
            // Unlike a size, a safe area may have fractions and zeros, since an inset of 0 is
            // usual on a screen without a notch.
            if (!ParseNumbers(v, ',', n, 4, 0, kMaxScreenSide, false))
                return refuse(a, "X,Y,W,H, pixels " + RangeText(0, kMaxScreenSide), v);
            _o.safeArea = engine::Rect{float(n[0]), float(n[1]), float(n[2]), float(n[3])};
        } else if (a == "--dpi") {
            if (!need(i, a, v)) return false;
            auto d = ParseNumber(v, 1, 10000);
            if (!d) return refuse(a, "a density " + RangeText(1, 10000), v);
            _o.dpi = float(*d);
        } else if (a == "--log") {
            if (!need(i, a, _o.logFile)) return false;
        } else if (a == "--frame-times") {
            if (!need(i, a, _o.frameTimesFile)) return false;
        } else if (a == "--reference") {
            if (!need(i, a, _o.referenceFile)) return false;
        } else if (a == "--check") {
            _o.check = true;
            // The path is optional, so the next argument is looked at before it is taken.
            // Searching backwards from position 0 tests only the beginning: "Rooms" is taken as
            // the path, while "--check-solve" is left for the loop and checkPath stays as it was.
            if (i + 1 < _argc && std::string(_argv[i + 1]).rfind("--", 0) != 0) _o.checkPath = _argv[++i];
        } else if (a == "--save-keys") {
            if (!need(i, a, _o.saveKeysRoom)) return false;
        } else if (a == "--room") {
            if (!need(i, a, _o.roomFile)) return false;
        } else if (a == "--solve") {
            if (!need(i, a, _o.solveRoom)) return false;
        } else if (a == "--write-script") {
            if (!need(i, a, _o.writeScript)) return false;
        } else if (a == "--solve-first") {
            _o.solveFirst = true;
        } else if (a == "--check-solve") {
            _o.checkSolve = true;
        } else if (a == "--solve-needed") {
            _o.solveNeeded = true;
        } else if (a == "--solve-states") {
            if (!need(i, a, v)) return false;
            auto s = ParseNumber(v, 1, 10000000, true);
            if (!s) return refuse(a, "a whole number of states " + RangeText(1, 10000000), v);
            // The cast loses nothing: the value is whole and at most 10000000.
            _o.solveStates = size_t(*s);
        } else if (a == "--solve-seconds") {
            if (!need(i, a, v)) return false;
            // The lower limit is above 0, so a search always gets some time.
            auto s = ParseNumber(v, 0.001, 86400);
            if (!s) return refuse(a, "a number of seconds " + RangeText(0.001, 86400), v);
            _o.solveSeconds = *s;
        } else if (a == "--script") {
            if (!need(i, a, _o.scriptFile)) return false;
        } else if (a == "--record") {
            if (!need(i, a, _o.recordFile)) return false;
        } else if (a == "--scene") {
            if (!need(i, a, v)) return false;
            // A scene's name, never a path: it names a file below Scenes/.
            bool plain = !v.empty() && v.size() <= 100;
            // Letting only these characters through keeps out '/', '\\' and '.', so "../Other" is
            // refused. The cast matters for bytes above 127, which may be negative as char and are
            // not valid for isalnum.
            for (char c : v)
                plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
            if (!plain) return refuse(a, "a scene name (letters, digits, _ and -)", v);
            _o.scene = v;
        } else if (a == "--screenshot") {
            if (!need(i, a, v)) return false;
            // The first colon divides, so the file name may hold more of them: "2.5:C:/a.png" is
            // second 2.5 and the file "C:/a.png".
            auto colon = v.find(':');
            std::optional<double> at;
            if (colon != std::string::npos) at = ParseNumber(v.substr(0, colon), 0, kMaxRunSeconds);
            // Without a colon, at is still empty and the test ends there, before colon + 1 is
            // used. "2.5:" has its colon at 3 and a size of 4, so 4 >= 4 refuses the missing file
            // name.
            if (!at || colon + 1 >= v.size())
                return refuse(a, "S:FILE, S in seconds " + RangeText(0, kMaxRunSeconds), v);
            _o.screenshots.push_back({*at, v.substr(colon + 1)});
        } else if (a == "--picture-budget") {
            if (!need(i, a, v)) return false;
            auto mib = ParseNumber(v, 1, 65536, true);
            if (!mib) return refuse(a, "a whole number of MiB " + RangeText(1, 65536), v);
            // At most 65536, which fits an int.
            _o.pictureBudgetMiB = int(*mib);
        } else if (a == "--font") {
            if (!need(i, a, _o.fontFile)) return false;
        } else if (a == "--ads") {
            if (!need(i, a, v)) return false;
            if (!engine::ads::AdSettings::Parse(v, _o.ads))
                return _error = "--ads takes complete, fail, none, abandon or playfail", false;
        } else if (a == "--ad-seconds") {
            if (!need(i, a, v)) return false;
            auto s = ParseNumber(v, 0, 3600);
            if (!s) return refuse(a, "a number of seconds " + RangeText(0, 3600), v);
            _o.adSeconds = *s;
        } else if (a == "--quiz-seed") {
            if (!need(i, a, v)) return false;
            // The upper limit is the largest 32-bit unsigned number, which a double holds exactly,
            // so the cast below neither wraps nor rounds.
            auto seed = ParseNumber(v, 0, 4294967295.0, true);
            if (!seed) return refuse(a, "a whole number " + RangeText(0, 4294967295.0), v);
            _o.quizSeed = uint32_t(*seed);
        } else if (_development && a == "--delete-save-data") {
            _o.deleteSaveData = true;
        } else if (_development && a == "--banner") {
            if (!need(i, a, v)) return false;
            if (v != "on" && v != "off") return refuse(a, "on or off", v);
            _o.banner = v == "on";
        } else if (_development && a == "--export-talks") {
            // The only option with two values: each call of need moves i on by one, the room first
            // and then the file. If either is absent, the message names the option.
            if (!need(i, a, _o.exportTalksRoom)) return false;
            if (!need(i, a, _o.exportTalksFile)) return false;
        } else {
            // The development options also end here when _development is false, because their
            // branches test it first.
            _error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop so that the order of the options does not matter: --write-script may
    // come before --solve. Both tests look at the final values, and an empty file name counts as
    // not given.
    if (!_o.writeScript.empty() && _o.solveRoom.empty() && !_o.checkSolve)
        return _error = "--write-script goes with --solve or --check-solve", false;
    // Together with the test above, --write-script without --solve needs both --check-solve and
    // --check.
    if (_o.checkSolve && !_o.check) return _error = "--check-solve goes with --check", false;
    return true;
}

} // namespace app
