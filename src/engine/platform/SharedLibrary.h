#pragma once
// Shared libraries opened when first needed instead of with the program: each one linked is loaded
// before main, and the window's first frame waits for it.
#include <initializer_list>
#include <string>

namespace engine::platform {

// The first of the named libraries that opens (by soname, as the program would have linked it); none,
// with the loader's reason for the last one in _error, when none does. Libraries are never closed.
void* OpenSharedLibrary(std::initializer_list<const char*> _names, std::string& _error);
// A function or variable of an opened library; none when it lacks it.
void* SharedSymbol(void* _library, const char* _name);

} // namespace engine::platform
