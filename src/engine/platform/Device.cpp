/*
 * Answers what the game asks of a device from a Linux desktop. The facts (model, system, language)
 * are read anew at each call from /sys, uname, /etc/os-release and the environment, with a fixed
 * text when the sources give nothing. What changes during a run sits in one shared state object
 * without a lock, so its callers belong on one thread. A shake is started by Vibrate, run down by
 * Advance and read by ShakeOffset; quitting is a flag the caller polls.
 */
#include "engine/platform/Device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "engine/core/Log.h"

// POSIX leaves this declaration to the program; it hands the opener our own environment, which a
// desktop opener needs to find the session.
extern char** environ;

namespace engine::platform {

namespace {
// The initial values are those of a fresh run: Reset assigns a new object, so a field added here
// is reset with the others.
struct DeviceState {
    double shakeLeft = 0;
    double shakeTime = 0;
    bool reachable = true;
    bool quit = false;
    std::string opener = "xdg-open";
    std::function<bool(const std::string&)> linkOpener;
};
DeviceState& State() {
    static DeviceState s;
    return s;
}

// An unreadable file gives "", and so does a first line of blanks, which lets Model treat both as
// a missing fact.
std::string FirstLine(const std::string& _file) {
    std::ifstream in(_file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

std::string Lower(std::string _s) {
    std::transform(_s.begin(), _s.end(), _s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return _s;
}
} // namespace

std::string Device::Model() {
    std::string product = FirstLine("/sys/class/dmi/id/product_name");
    std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
    if (!product.empty()) return vendor.empty() ? product : product + " (" + vendor + ")";
    utsname u{};
    if (uname(&u) == 0) return std::string(u.machine) + " PC";
    return "PC";
}

std::string Device::OperatingSystem() {
    utsname u{};
    std::string os = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string name = line.substr(12);
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            if (!name.empty()) os += " (" + name + ")";
            break;
        }
    }
    return os;
}

std::string Device::AppVersion() {
#ifdef ESCAPE_VERSION
    return ESCAPE_VERSION;
#else
    return "0";
#endif
}

// Cuts at the encoding, modifier or list separator, then at the country: "pt_BR.UTF-8" becomes
// "pt_br", then "pt", hence "Portuguese". A list such as "de:en" counts by its first entry, and
// "C" is in no row, hence "Unknown".
std::string Device::LanguageOfLocale(const std::string& _locale) {
    std::string locale = Lower(_locale.substr(0, _locale.find_first_of(".@:")));
    std::string language = locale.substr(0, locale.find_first_of("_-"));
    if (language == "zh") {
        bool traditional = locale.find("tw") != std::string::npos || locale.find("hk") != std::string::npos ||
                           locale.find("mo") != std::string::npos || locale.find("hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},     {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},  {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},    {"el", "Greek"},
        {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"}, {"id", "Indonesian"},
        {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},    {"lv", "Latvian"},
        {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"no", "Norwegian"}, {"nn", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
        {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"}};
    auto it = names.find(language);
    return it == names.end() ? "Unknown" : it->second;
}

std::string Device::SystemLanguage() {
    // The variables in the order the C library itself consults them for messages.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return LanguageOfLocale(value);
    }
    return "Unknown";
}

// A call during a shake starts it over at full length; the times don't add up.
void Device::Vibrate() {
    State().shakeLeft = ShakeSeconds;
    State().shakeTime = 0;
}

void Device::Advance(double _dt) {
    auto& s = State();
    if (s.shakeLeft <= 0) return;
    // Stopping at zero keeps the amplitude, which is scaled by this value, from turning negative.
    s.shakeLeft = std::max(0.0, s.shakeLeft - _dt);
    s.shakeTime += _dt;
}

Vec2 Device::ShakeOffset() {
    const auto& s = State();
    if (s.shakeLeft <= 0) return {0, 0};
    // About a phone's buzz: a quick wobble that dies away.
    constexpr double amplitude = 10;
    double a = amplitude * (s.shakeLeft / ShakeSeconds);
    double t = s.shakeTime;
    // With 0.15 s left of 0.3 s, a is 5 and t is 0.15: 3.75 turns sideways and 2.85 turns up and
    // down give about (-5, 1.5). The unequal rates keep the wobble off a single line.
    return {float(a * std::sin(t * 2 * M_PI * 25)), float(a * 0.5 * std::cos(t * 2 * M_PI * 19))};
}

bool Device::IsReachable() {
    return State().reachable;
}
void Device::SetReachable(bool _reachable) {
    State().reachable = _reachable;
}

bool Device::IsOpenableUrl(const std::string& _url) {
    std::string lower = Lower(_url.substr(0, 8));
    bool scheme =
        lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
    if (!scheme) return false;
    // A link is one token: no spaces or control characters (a mail body arrives percent-encoded).
    return std::none_of(_url.begin(), _url.end(), [](char c) {
        // Where char is signed, the bytes of a non-ASCII letter are negative and would count as
        // control characters below.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

void Device::SetOpener(std::string _program) {
    State().opener = std::move(_program);
}

bool Device::OpenUrl(const std::string& _url) {
    if (!IsOpenableUrl(_url)) {
        Log::Warning("link refused: only http(s) and mailto links are opened");
        return false;
    }
    // Tested after the scheme check, so a replacement opener gets no link that was refused above.
    if (State().linkOpener) return State().linkOpener(_url);
    std::string program = State().opener;
    std::string url = _url;
    char* argv[] = {program.data(), url.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH and returns the error number itself. Zero means the program was started, not
    // that it opened the page.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("link not opened: cannot start [" + program + "]");
        return false;
    }
    // The opener may outlive the call; someone has to reap it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void Device::SetLinkOpener(std::function<bool(const std::string&)> _open) {
    State().linkOpener = std::move(_open);
}

void Device::RequestQuit() {
    State().quit = true;
}
bool Device::QuitRequested() {
    return State().quit;
}
void Device::ResetQuit() {
    State().quit = false;
}

void Device::Reset() {
    State() = DeviceState{};
}

} // namespace engine::platform
