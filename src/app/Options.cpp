#include "app/Options.h"

#include <cstdlib>
#include <sstream>

namespace app {

namespace {

bool ParseNumbers(const std::string& _s, char _sep, std::vector<double>& _out, size_t _count) {
    _out.clear();
    std::stringstream ss(_s);
    std::string part;
    while (std::getline(ss, part, _sep)) {
        char* end = nullptr;
        double v = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0') return false;
        _out.push_back(v);
    }
    return _out.size() == _count;
}

} // namespace

std::string HelpText() {
    return "usage: escape-game [options]\n"
           "  --help                 show this help and exit\n"
           "  --version              show the version and exit\n"
           "  --headless             run without a window (fixed step, no sleep); the default is a window\n"
           "  --window WxH           the window's size, which is the screen the game measures without "
           "--device\n"
           "  --fullscreen           start in full screen (F11 switches)\n"
           "  --software             draw with SDL's software renderer\n"
           "  --seconds S            length of the run in seconds of game time\n"
           "  --frames N             length of the run in frames\n"
           "  --data-dir DIR         where saved data is kept\n"
           "  --content DIR          the content folder (scenes, rooms, images, sounds)\n"
           "  --device WxH           the screen to measure, in pixels (a device profile)\n"
           "  --safe-area X,Y,W,H    that screen's safe area, pixels from the lower-left\n"
           "  --dpi N                that screen's density\n"
           "  --log FILE             also write the log to FILE\n"
           "  --check [PATH]         validate content files (a file or folder) and exit\n"
           "  --script FILE          run timed steps from a YAML list, e.g. - {at: 2.5, tap: /Scene/Button}\n"
           "  --screenshot S:FILE    write a PNG of the screen at second S (repeatable)\n"
           "  --font FILE            the font to draw text with (default: IPA Gothic through fontconfig)\n"
           "  --offline              report the network as unreachable\n"
           "  --ads MODE             the local ad stand-ins: complete (default), fail (every load fails),\n"
           "                         none (no ad service)\n";
}

bool ParseOptions(int _argc, char** _argv, Options& _o, std::string& _error) {
    auto need = [&](int& i, const std::string& _name, std::string& _value) {
        if (i + 1 >= _argc) {
            _error = _name + " needs a value";
            return false;
        }
        _value = _argv[++i];
        return true;
    };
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
        else if (a == "--seconds") {
            if (!need(i, a, v)) return false;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (*end || s < 0) return _error = "--seconds takes a number of seconds", false;
            _o.seconds = s;
        } else if (a == "--frames") {
            if (!need(i, a, v)) return false;
            char* end = nullptr;
            long f = std::strtol(v.c_str(), &end, 10);
            if (*end || f < 0) return _error = "--frames takes a whole number", false;
            _o.frames = f;
        } else if (a == "--data-dir") {
            if (!need(i, a, _o.dataDir)) return false;
        } else if (a == "--content") {
            if (!need(i, a, _o.contentDir)) return false;
        } else if (a == "--device") {
            if (!need(i, a, v)) return false;
            if (!ParseNumbers(v, 'x', n, 2) || n[0] < 1 || n[1] < 1)
                return _error = "--device takes WxH", false;
            _o.device = engine::Vec2{float(n[0]), float(n[1])};
        } else if (a == "--window") {
            if (!need(i, a, v)) return false;
            if (!ParseNumbers(v, 'x', n, 2) || n[0] < 1 || n[1] < 1)
                return _error = "--window takes WxH", false;
            _o.window = engine::Vec2{float(n[0]), float(n[1])};
        } else if (a == "--safe-area") {
            if (!need(i, a, v)) return false;
            if (!ParseNumbers(v, ',', n, 4)) return _error = "--safe-area takes X,Y,W,H", false;
            _o.safeArea = engine::Rect{float(n[0]), float(n[1]), float(n[2]), float(n[3])};
        } else if (a == "--dpi") {
            if (!need(i, a, v)) return false;
            char* end = nullptr;
            float d = std::strtof(v.c_str(), &end);
            if (*end || d <= 0) return _error = "--dpi takes a number", false;
            _o.dpi = d;
        } else if (a == "--log") {
            if (!need(i, a, _o.logFile)) return false;
        } else if (a == "--check") {
            _o.check = true;
            if (i + 1 < _argc && std::string(_argv[i + 1]).rfind("--", 0) != 0) _o.checkPath = _argv[++i];
        } else if (a == "--script") {
            if (!need(i, a, _o.scriptFile)) return false;
        } else if (a == "--screenshot") {
            if (!need(i, a, v)) return false;
            auto colon = v.find(':');
            // The number is parsed in place: `end` must point into a string that is still alive.
            std::string seconds = colon == std::string::npos ? std::string() : v.substr(0, colon);
            char* end = nullptr;
            double at = seconds.empty() ? -1 : std::strtod(seconds.c_str(), &end);
            if (seconds.empty() || *end || at < 0 || colon + 1 >= v.size())
                return _error = "--screenshot takes S:FILE", false;
            _o.screenshots.push_back({at, v.substr(colon + 1)});
        } else if (a == "--font") {
            if (!need(i, a, _o.fontFile)) return false;
        } else if (a == "--ads") {
            if (!need(i, a, v)) return false;
            if (!engine::platform::AdSettings::Parse(v, _o.ads))
                return _error = "--ads takes complete, fail or none", false;
        } else {
            _error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

} // namespace app
