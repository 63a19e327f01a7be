// The one loader of the libraries the program opens when first needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SharedLibrary.h"

using namespace engine::platform;

namespace {

// A function table as the loader fills it: the pointer is null until a symbol has been bound to
// it.
struct MathLibrary {
    double (*cos)(double) = nullptr;
};

void BindCos(SymbolBinder& _bind, MathLibrary& _t) {
    _bind(_t.cos, "cos");
}

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor must remove it.
struct Lines {
    std::vector<std::string> all;
    int sink;
    Lines() {
        // The text arrives as a view, so each line is stored as a string of its own.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view _t) { all.emplace_back(_t); });
    }
    ~Lines() { engine::Log::RemoveSink(sink); }
};

// No cosine can be 42, so the result tells this function from the one in libm.
double LinkedCos(double) {
    return 42;
}
// Looks a symbol up by name the way dlsym does, with null for a name it doesn't have.
void* LinkedMaths(const char* _name) {
    return std::strcmp(_name, "cos") == 0 ? reinterpret_cast<void*>(&LinkedCos) : nullptr;
}

// Outside the test because the stop functions capture nothing, and they run after the scope that
// made their table has ended.
int stops = 0;

} // namespace

// A table that can't be had: none every time, said once, and never by a quiet use (a thread looking
// ahead), which leaves the saying to the next use that is not quiet.
TEST(SharedLibrary, ATableThatCannotBeHadIsNoneAndSaidOnceWithItsReason) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> libraries;
        void (*fill)(SymbolBinder&, MathLibrary&);
        bool (*start)(const MathLibrary&, std::string&);
        // A text the single log line must contain. Where two libraries are tried it is the name of
        // the second, the last one to fail.
        const char* reason;
    } cases[] = {
        {"no library",
         {"libescape-not-there-1.so", "libescape-not-there-2.so"},
         BindCos,
         nullptr,
         "libescape-not-there-2.so"},
        {"a function missing",
         {"libm.so.6"},
         [](SymbolBinder& _bind, MathLibrary& _t) { _bind(_t.cos, "escape_not_a_function"); },
         nullptr,
         "it lacks escape_not_a_function"},
        {"its start fails",
         {"libm.so.6"},
         BindCos,
         [](const MathLibrary&, std::string& _why) {
             _why = "the device said no";
             return false;
         },
         "the device said no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines;
        SharedTable<MathLibrary> table("no maths: libm", c.libraries, c.fill, c.start);
        // The quiet use comes first: it fails without a line, yet must not use up the one message
        // that Get owes.
        EXPECT_EQ(table.GetQuietly(), nullptr);
        EXPECT_TRUE(lines.all.empty());
        EXPECT_EQ(table.Get(), nullptr);
        EXPECT_EQ(table.Get(), nullptr);
        EXPECT_EQ(table.GetQuietly(), nullptr);
        ASSERT_EQ(lines.all.size(), 1u);
        // A search with rfind from position 0 can match at the start alone, so this tests how the
        // line begins.
        EXPECT_EQ(lines.all[0].rfind("no maths: libm can't be used: ", 0), 0u) << lines.all[0];
        EXPECT_NE(lines.all[0].find(c.reason), std::string::npos) << lines.all[0];
    }
}

TEST(SharedLibrary, ATableIsFilledOnceStartedOnceAndStoppedAtTheEnd) {
    StopSharedTables(); // whatever this program started before
    // Set back after the call above, which may run stop functions of tables from earlier tests.
    stops = 0;
    static int starts = 0;
    {
        SharedTable<MathLibrary> table(
            "maths", {"libm.so.6"}, BindCos,
            [](const MathLibrary&, std::string&) {
                ++starts;
                return true;
            },
            [](const MathLibrary& _t) { stops += _t.cos(0) == 1.0; });
        table.Preload();
        EXPECT_EQ(starts, 0) << "opening ahead fills nothing";
        const MathLibrary* quiet = table.GetQuietly();
        ASSERT_NE(quiet, nullptr);
        EXPECT_EQ(table.Get(), quiet);
        EXPECT_EQ(quiet->cos(0), 1.0);
        EXPECT_EQ(starts, 1);
        // Its stop would add 100, so a wrong call would show as 101 instead of 1.
        SharedTable<MathLibrary> neverUsed("maths", {"libm.so.6"}, BindCos, nullptr,
                                           [](const MathLibrary&) { stops += 100; });
    }
    EXPECT_EQ(stops, 0) << "stopped at the program's end, not with the table";
    // The table object is gone by now, so what is needed to stop it must be kept apart from it.
    StopSharedTables();
    EXPECT_EQ(stops, 1) << "stopped once with the table's functions; a table never started is not stopped";
    StopSharedTables();
    EXPECT_EQ(stops, 1);
}

// A build without a loader links the library in and registers it: the table finds it by name.
TEST(SharedLibrary, ALinkedInLibraryIsFoundUnderItsName) {
    // The lookup function takes the place of a library file; the name is all that connects it with
    // the table below.
    RegisterLinkedLibrary("libescape-linked-maths.so.1", LinkedMaths);
    SharedTable<MathLibrary> table("maths", {"libescape-linked-maths.so.1"}, BindCos);
    ASSERT_NE(table.Get(), nullptr);
    EXPECT_EQ(table.Get()->cos(0), 42);
}

TEST(SharedLibrary, TheRefusedListRefusesByNameOrPrefix) {
    std::string why;
    ASSERT_TRUE(OpenSharedLibrary({"libm.so.6"}, why)) << why;
    // A bare prefix, a full name as the second entry, and a full name followed by an empty entry.
    for (const char* refused : {"libm", "libescape-x,libm.so.6", "libm.so.6,"}) {
        SCOPED_TRACE(refused);
        // Changed between two calls in the same process, so the list has to be read anew at each
        // open.
        setenv("ESCAPE_REFUSE_LIBRARIES", refused, 1);
        EXPECT_FALSE(OpenSharedLibrary({"libm.so.6"}, why));
        EXPECT_NE(why.find("refused"), std::string::npos) << why;
    }
    // An empty text is a prefix of any name, so the empty entries between and after the commas
    // must be passed over, or this would refuse every library.
    setenv("ESCAPE_REFUSE_LIBRARIES", "libmath,,", 1);
    EXPECT_TRUE(OpenSharedLibrary({"libm.so.6"}, why)) << "a longer name is no prefix of it";
    // The variable belongs to the process and would reach the tests that run after this one.
    unsetenv("ESCAPE_REFUSE_LIBRARIES");
}
