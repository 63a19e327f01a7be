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

// Fills a table of function pointers from a library: bind(_table.fn, "name") for each.
class SymbolBinder {
  public:
    explicit SymbolBinder(void* _library) : library_(_library) {}
    template <class Fn> void operator()(Fn& _fn, const char* _name) {
        _fn = reinterpret_cast<Fn>(SharedSymbol(library_, _name));
        if (!_fn && missing_.empty()) missing_ = _name;
    }
    // The first function the library lacked; empty when none was.
    const std::string& Missing() const { return missing_; }

  private:
    void* library_;
    std::string missing_;
};

// The log line of a table that could not be filled.
void ReportUnusable(const char* _what, const std::string& _why);

// The table of _names' first library that opens, filled once by _fill (safely from any thread), for the
// program's whole run; none, after one log line ("<_what> can't be used: <why>"), when no library opens or
// one of the functions is missing. One table per place that asks for it (call it from one function).
template <class Table, class Fill>
const Table* SharedTable(const char* _what, std::initializer_list<const char*> _names, Fill _fill) {
    static const Table* const table = [&]() -> const Table* {
        std::string why;
        void* library = OpenSharedLibrary(_names, why);
        static Table filled{};
        if (library) {
            SymbolBinder bind(library);
            _fill(bind, filled);
            if (bind.Missing().empty()) return &filled;
            why = "it lacks " + bind.Missing();
        }
        ReportUnusable(_what, why);
        return nullptr;
    }();
    return table;
}
} // namespace engine::platform
