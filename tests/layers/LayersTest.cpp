/*
 * Reads a table of layers, scans the sources below a folder and reports each quoted include that
 * the table does not allow. ReadTable parses the table, Check walks the files, and LayerOf and
 * Reach turn a path into its layer and a layer into the set it may include. Problems are gathered
 * as text rather than stopping the run, so one failure lists them all. One test checks the real
 * sources, the other a small tree with known mistakes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Every #include of src/ goes down the layers of src/layers.txt: a folder includes itself and what the
// folders it names may include, and nothing else. The build links the same table, so a new arrow is a
// line there, in view, not a quiet include.

namespace fs = std::filesystem;

namespace {

struct Table {
    // Layer (a folder of src/, or one file) -> the layers it names.
    std::map<std::string, std::vector<std::string>> uses;
    // File -> the layers it may include besides, until it is mended.
    std::map<std::string, std::set<std::string>> exceptions;
    // Faults of the table itself; Check puts them at the head of its own list.
    std::vector<std::string> errors;
};

std::vector<std::string> Words(const std::string& _s) {
    std::istringstream in(_s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

Table ReadTable(const fs::path& _file) {
    Table t;
    std::ifstream in(_file);
    // The loop below then reads nothing and the table stays empty, so Check also reports each
    // source file as being in no layer.
    if (!in) t.errors.push_back("cannot read " + _file.string());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        auto colon = line.find(':');
        // The words before the colon decide the kind of line: one is a layer, two starting with
        // "except" are an exception. Blank lines and pure comments have none and are skipped.
        auto words = Words(line.substr(0, colon == std::string::npos ? line.size() : colon));
        if (words.empty()) continue;
        // "low:" gives an empty list: a layer that may include only itself.
        auto rest = colon == std::string::npos ? std::vector<std::string>{} : Words(line.substr(colon + 1));
        std::string where = _file.filename().string() + ":" + std::to_string(n);
        if (colon == std::string::npos || words.size() > 2 || (words.size() == 2 && words[0] != "except")) {
            t.errors.push_back(where + ": not \"layer: layers\" nor \"except file: layers\"");
        } else if (words.size() == 2) {
            // Several except lines for one file add up, whereas a layer given twice is an error
            // and keeps its first list.
            t.exceptions[words[1]].insert(rest.begin(), rest.end());
        } else if (!t.uses.emplace(words[0], rest).second) {
            t.errors.push_back(where + ": " + words[0] + " given twice");
        }
    }
    // Done after the last line is read, so a layer may name one that is defined further down.
    for (auto& [layer, uses] : t.uses)
        for (auto& u : uses)
            if (!t.uses.count(u)) t.errors.push_back(layer + " names " + u + ", which is no layer");
    return t;
}

// The layer a path of src/ belongs to: the longest layer name that is the path or a folder above it.
std::string LayerOf(const Table& _t, const std::string& _path) {
    std::string best;
    // The added "/" keeps "low" from claiming "lower/A.h". With layers "ui" and "ui/text", the
    // path "ui/text/A.h" goes to the longer one.
    for (auto& [layer, _] : _t.uses)
        if ((_path == layer || _path.rfind(layer + "/", 0) == 0) && layer.size() > best.size()) best = layer;
    return best;
}

// The layers a layer may include: itself, and all its named layers may include.
std::set<std::string> Reach(const Table& _t, const std::string& _layer) {
    std::set<std::string> seen;
    std::vector<std::string> todo{_layer};
    while (!todo.empty()) {
        auto l = todo.back();
        todo.pop_back();
        // Each layer is expanded once, so shared layers cost nothing extra and a cycle in the
        // table still ends.
        if (!seen.insert(l).second) continue;
        // A name that is no layer adds only itself; ReadTable has already reported it.
        if (auto it = _t.uses.find(l); it != _t.uses.end())
            todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
    return seen;
}

// The header of an #include "..." line, or empty (a plain parse: <regex> costs seconds to compile).
std::string Included(const std::string& _line) {
    size_t i = _line.find_first_not_of(" \t");
    if (i == std::string::npos || _line[i] != '#') return {};
    // Blanks are allowed on both sides of the word, as in "#  include".
    i = _line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || _line.compare(i, 7, "include") != 0) return {};
    i = _line.find_first_not_of(" \t", i + 7);
    // Headers in angle brackets end here and are never checked, and so does a longer word such as
    // include_next.
    if (i == std::string::npos || _line[i] != '"') return {};
    size_t end = _line.find('"', i + 1);
    return end == std::string::npos ? std::string() : _line.substr(i + 1, end - i - 1);
}

std::vector<std::string> Check(const fs::path& _src, const Table& _t) {
    std::vector<std::string> errors = _t.errors;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(_src))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
            files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    std::set<std::string> usedExceptions;
    for (auto& file : files) {
        // generic_string writes forward slashes on every platform, as the layer names and includes
        // do.
        std::string rel = fs::relative(file, _src).generic_string();
        std::string layer = LayerOf(_t, rel);
        if (layer.empty()) {
            errors.push_back("src/" + rel + ": in no layer of layers.txt");
            continue;
        }
        auto reach = Reach(_t, layer);
        auto except = _t.exceptions.find(rel);
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::string header = Included(line);
            if (header.empty()) continue;
            std::string target = LayerOf(_t, header);
            // The header is taken as a path from src/, not from the including file. One that
            // belongs to no layer passes unreported.
            if (target.empty() || reach.count(target)) continue;
            if (except != _t.exceptions.end() && except->second.count(target)) {
                // Noted only when the include would otherwise be refused, so an exception for a
                // target already within reach counts as unused.
                usedExceptions.insert(rel + " " + target);
                continue;
            }
            errors.push_back("src/" + rel + ":" + std::to_string(n) + ": " + layer + " includes " + header +
                             " of " + target + ", above it or beside it (see src/layers.txt)");
        }
    }
    // This also catches an exception whose file is gone or whose target is misspelt, since neither
    // can ever be used.
    for (auto& [file, targets] : _t.exceptions)
        for (auto& target : targets)
            if (!usedExceptions.count(file + " " + target))
                errors.push_back("layers.txt: the exception of " + file + " for " + target +
                                 " is no longer needed: remove it");
    return errors;
}

std::string Join(const std::vector<std::string>& _lines) {
    std::string s;
    for (auto& l : _lines)
        s += l + "\n";
    return s;
}

} // namespace

TEST(Layers, EveryIncludeOfSrcGoesDownTheLayers) {
    fs::path src = fs::path(ESCAPE_SOURCE_DIR) / "src";
    auto errors = Check(src, ReadTable(src / "layers.txt"));
    EXPECT_TRUE(errors.empty()) << Join(errors);
}

TEST(Layers, AnUpwardIncludeIsNamedWithItsFileAndLine) {
    fs::path dir = fs::path(testing::TempDir()) / "layers-test";
    // Clears what an interrupted earlier run may have left, which would add files to the scan.
    fs::remove_all(dir);
    fs::create_directories(dir / "low");
    fs::create_directories(dir / "high");
    auto write = [&](const fs::path& _p, const std::string& _text) { std::ofstream(dir / _p) << _text; };
    // high may include low anyway and Old.cpp is never written, so this exception must be reported
    // as not needed.
    write("layers.txt", "low:\nhigh: low\nexcept high/Old.cpp: low\n");
    write("low/A.h", "#pragma once\n#include \"low/B.h\"\n\n#include \"high/C.h\"\n");
    write("low/B.h", "#include <vector>\n");
    write("high/C.h", "#include \"low/A.h\"\n");
    auto errors = Check(dir, ReadTable(dir / "layers.txt"));
    // An assertion that stops the test, because both entries are indexed below.
    ASSERT_EQ(errors.size(), 2u) << Join(errors);
    EXPECT_NE(errors[0].find("src/low/A.h:4: low includes high/C.h of high"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "layers.txt: the exception of high/Old.cpp for low is no longer needed: remove it");
    fs::remove_all(dir);
}
