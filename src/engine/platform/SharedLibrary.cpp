/*
 * Opens libraries and looks up symbols through the dynamic loader, passing failure reasons back as
 * text.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace engine::platform {

void* OpenSharedLibrary(std::initializer_list<const char*> _names, std::string& _error) {
    for (const char* name : _names) {
        if (void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
        // Reading dlerror also clears it, so the message is fetched once and kept before it is
        // tested.
        const char* why = ::dlerror();
        _error = why ? why : std::string("can't open ") + name;
    }
    return nullptr;
}

void* SharedSymbol(void* _library, const char* _name) {
    return _library ? ::dlsym(_library, _name) : nullptr;
}

void ReportUnusable(const char* _what, const std::string& _why) {
    Log::Error(std::string(_what) + " can't be used: " + _why);
}

} // namespace engine::platform
