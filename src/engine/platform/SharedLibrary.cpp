/*
 * Opens shared libraries through the system loader or finds them among those registered as linked
 * in, and runs the tables' stop hooks. A table's first Ready opens its library and hands it to the
 * table's load function, which may queue a hook through AddStop. Registered libraries and queued
 * hooks sit in two function statics, each behind its own mutex. A registration counts only for
 * opens that come after it.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <string_view>

#include "engine/core/Log.h"

namespace engine::platform {

namespace {

struct Linked {
    std::mutex mutex;
    std::map<std::string, LinkedSymbols, std::less<>> byName;
};
Linked& LinkedLibraries() {
    static Linked linked;
    return linked;
}

bool Refused(std::string_view _name) {
    const char* list = std::getenv("ESCAPE_REFUSE_LIBRARIES");
    if (!list) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        // An entry matches as a prefix: "libfoo" refuses "libfoo.so.1". Empty entries, as in
        // "a,,b", are skipped because an empty prefix would match every name.
        if (!entry.empty() && _name.substr(0, entry.size()) == entry) return true;
        // Without this stop, npos + 1 would wrap to 0, remove nothing and loop forever.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

template <class Names> SharedLibrary Open(const Names& _names, std::string& _error) {
    for (const auto& entry : _names) {
        std::string name(entry);
        if (Refused(name)) {
            _error = name + " refused by ESCAPE_REFUSE_LIBRARIES";
            continue;
        }
        {
            Linked& linked = LinkedLibraries();
            std::lock_guard lock(linked.mutex);
            auto found = linked.byName.find(name);
            if (found != linked.byName.end()) return SharedLibrary::Linked(found->second);
        }
        // RTLD_NOW makes unresolved functions fail here, where the next name can still be tried,
        // instead of at a later call.
        if (void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))
            return SharedLibrary::Opened(library);
        const char* why = ::dlerror();
        _error = why ? why : "can't open " + name;
    }
    return {};
}

} // namespace

void* SharedLibrary::Symbol(const char* _name) const {
    if (symbols_) return symbols_(_name);
    return handle_ ? ::dlsym(handle_, _name) : nullptr;
}

void RegisterLinkedLibrary(const char* _name, LinkedSymbols _symbols) {
    Linked& linked = LinkedLibraries();
    std::lock_guard lock(linked.mutex);
    linked.byName[_name] = _symbols;
}

SharedLibrary OpenSharedLibrary(std::initializer_list<const char*> _names, std::string& _error) {
    return Open(_names, _error);
}

SharedLibrary OpenSharedLibrary(const std::vector<std::string>& _names, std::string& _error) {
    return Open(_names, _error);
}

void ReportUnusable(const std::string& _what, const std::string& _why) {
    Log::Error(_what + " can't be used: " + _why);
}

void SharedTableBase::Preload() const {
    std::string ignored;
    OpenSharedLibrary(names_, ignored); // left open: the table's fill opens it again and finds it loaded
}

namespace {
struct Stops {
    std::mutex mutex;
    std::vector<std::function<void()>> started;
    // The members outlive the destructor's body, so the call can still lock and swap them.
    ~Stops() { StopSharedTables(); }
};
Stops& TableStops() {
    static Stops stops;
    return stops;
}
} // namespace

void SharedTableBase::AddStop(std::function<void()> _stop) {
    Stops& stops = TableStops();
    std::lock_guard lock(stops.mutex);
    stops.started.push_back(std::move(_stop));
}

void StopSharedTables() {
    std::vector<std::function<void()>> started;
    {
        Stops& stops = TableStops();
        std::lock_guard lock(stops.mutex);
        // Taken out under the lock but run without it, so a hook may call AddStop without
        // deadlock, and a second call finds nothing to repeat.
        started.swap(stops.started);
    }
    for (auto stop = started.rbegin(); stop != started.rend(); ++stop)
        (*stop)();
}

bool SharedTableBase::Ready(bool _quiet) {
    // Other threads wait here until the first has finished; a failed load is kept too, not
    // retried.
    std::call_once(loaded_, [this] {
        SharedLibrary library = OpenSharedLibrary(names_, why_);
        ok_ = library && load_(*this, library, why_);
    });
    // _quiet is tested before the exchange, so a quiet call doesn't use up the single report.
    if (!ok_ && !_quiet && !reported_.exchange(true)) ReportUnusable(what_, why_);
    return ok_;
}

} // namespace engine::platform
