#pragma once
// Shared libraries opened when first needed instead of with the program: each one linked is loaded
// before main, and the window's first frame waits for it.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace engine::platform {

// A function or variable's address by name, for a library a build links in instead of opening it.
using LinkedSymbols = void* (*)(const char* _name);

// An opened library: one found on the system, or one the build linked in and registered.
class SharedLibrary {
  public:
    SharedLibrary() = default;
    static SharedLibrary Opened(void* _handle) { return SharedLibrary(_handle, nullptr); }
    static SharedLibrary Linked(LinkedSymbols _symbols) { return SharedLibrary(nullptr, _symbols); }
    explicit operator bool() const { return handle_ || symbols_; }
    // A function or variable of the library; none when it lacks it.
    void* Symbol(const char* _name) const;

  private:
    SharedLibrary(void* _handle, LinkedSymbols _symbols) : handle_(_handle), symbols_(_symbols) {}
    void* handle_ = nullptr;
    LinkedSymbols symbols_ = nullptr;
};

// A build that links a library in (a browser has no loader) registers it under each name the program
// asks for, before the first table is filled; the tables then find it as if they had opened it.
void RegisterLinkedLibrary(const char* _name, LinkedSymbols _symbols);

// The first of the named libraries that opens (by soname, as the program would have linked it); none,
// with the loader's reason for the last one in _error, when none does. Libraries are never closed.
// ESCAPE_REFUSE_LIBRARIES (names or name prefixes, separated by commas) makes the loader refuse those
// libraries, so that a test can show the game going on without each one.
SharedLibrary OpenSharedLibrary(std::initializer_list<const char*> _names, std::string& _error);
SharedLibrary OpenSharedLibrary(const std::vector<std::string>& _names, std::string& _error);

// Fills a table of function pointers from a library: bind(_table.fn, "name") for each.
class SymbolBinder {
  public:
    explicit SymbolBinder(SharedLibrary _library) : library_(_library) {}
    template <class Fn> void operator()(Fn& _fn, const char* _name) {
        _fn = reinterpret_cast<Fn>(library_.Symbol(_name));
        if (!_fn && missing_.empty()) missing_ = _name;
    }
    // The first function the library lacked; empty when none was.
    const std::string& Missing() const { return missing_; }

  private:
    SharedLibrary library_;
    std::string missing_;
};

// The log line of a table that could not be filled: "<_what> can't be used: <_why>".
void ReportUnusable(const std::string& _what, const std::string& _why);

// Runs the stop hooks of every table that started, the last started first, once; the program's end does
// it by itself (after every static that may still use a table).
void StopSharedTables();

// What every table shares: the library, filled once from any thread, and its fault said once.
class SharedTableBase {
  public:
    // Opens the library ahead of its first use (from any thread, without a word), so that the first
    // use finds it loaded; the table is still filled, and any fault logged, by that use.
    void Preload() const;

  protected:
    using Load = bool (*)(SharedTableBase& _self, SharedLibrary _library, std::string& _why);
    SharedTableBase(const char* _what, std::initializer_list<const char*> _names, Load _load)
        : what_(_what), names_(_names.begin(), _names.end()), load_(_load) {}
    // Filled and started once; false when the library, a function or its start failed. _quiet: say
    // nothing (a thread that looks ahead); the next use that is not quiet says it.
    bool Ready(bool _quiet);
    // Its stop, run by StopSharedTables.
    static void AddStop(std::function<void()> _stop);

  private:
    std::string what_;
    std::vector<std::string> names_;
    Load load_;
    std::once_flag loaded_;
    bool ok_ = false;
    std::string why_;
    std::atomic<bool> reported_{false};
};

// The table of a library, filled once from the first of _names that opens, for the program's whole run;
// none, after one log line ("<_what> can't be used: <why>"), when no library opens, one of its functions
// is missing or its start fails. _start runs once the table is complete, _stop at the program's end (after
// a start that succeeded). A table is used until the program's very end (a store closed by a static's
// destructor still deciphers and writes): keep it where no destructor reaches it, made once with `new`
// as a function's static, and hand it out from there.
template <class Table> class SharedTable final : public SharedTableBase {
  public:
    using Fill = void (*)(SymbolBinder&, Table&);
    using Start = bool (*)(const Table&, std::string& _why);
    using Stop = void (*)(const Table&);

    SharedTable(const char* _what, std::initializer_list<const char*> _names, Fill _fill,
                Start _start = nullptr, Stop _stop = nullptr)
        : SharedTableBase(_what, _names, &SharedTable::LoadTable), fill_(_fill), start_(_start),
          stop_(_stop) {}
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    const Table* Get() { return Ready(false) ? &table_ : nullptr; }
    // As Get, without a word on a fault (for threads other than the main one).
    const Table* GetQuietly() { return Ready(true) ? &table_ : nullptr; }

  private:
    static bool LoadTable(SharedTableBase& _self, SharedLibrary _library, std::string& _why) {
        auto& self = static_cast<SharedTable&>(_self);
        SymbolBinder bind(_library);
        self.fill_(bind, self.table_);
        if (!bind.Missing().empty()) {
            _why = "it lacks " + bind.Missing();
            return false;
        }
        if (self.start_ && !self.start_(self.table_, _why)) return false;
        // The stop gets the table's functions, not the table: it may run after the table is gone.
        if (self.stop_) AddStop([stop = self.stop_, table = self.table_] { stop(table); });
        return true;
    }

    Fill fill_;
    Start start_;
    Stop stop_;
    Table table_{};
};

} // namespace engine::platform
