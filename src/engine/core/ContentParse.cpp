// Reading content files and parsing their YAML: UTF-8, the reader's limits, documents, keys given twice.
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/AssetFile.h"
#include "engine/core/Content.h"
#include "engine/core/ContentYaml.h"

namespace fs = std::filesystem;

namespace engine {

namespace content_detail {
namespace {

// The length of the well-formed UTF-8 sequence at _p (overlong forms and surrogates refused), or 0.
size_t Utf8Length(const unsigned char* _p, size_t _remaining) {
    unsigned c = _p[0];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || len > _remaining) return 0;
    unsigned cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k) {
        if ((_p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (_p[k] & 0x3F);
    }
    static const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The first byte offset that is not well-formed UTF-8, or npos.
size_t InvalidUtf8(const std::string& _s) {
    const auto* p = reinterpret_cast<const unsigned char*>(_s.data());
    for (size_t i = 0; i < _s.size();) {
        size_t len = Utf8Length(p + i, _s.size() - i);
        if (!len) return i;
        i += len;
    }
    return std::string::npos;
}

// The text with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string MendUtf8(const std::string& _s) {
    const auto* p = reinterpret_cast<const unsigned char*>(_s.data());
    std::string out;
    out.reserve(_s.size());
    for (size_t i = 0; i < _s.size();) {
        size_t len = Utf8Length(p + i, _s.size() - i);
        if (len) {
            out.append(_s, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Keys given twice in one map: yaml-cpp keeps both and a lookup finds the first, silently.
void FindDuplicateKeys(const YAML::Node& _n, std::vector<ContentError>& _out, const std::string& _file) {
    if (_n.IsMap()) {
        std::map<std::string, int> seen;
        for (auto kv : _n) {
            if (kv.first.IsScalar()) {
                auto [it, fresh] = seen.emplace(kv.first.Scalar(), LineOf(kv.first));
                if (!fresh)
                    _out.push_back({_file, LineOf(kv.first), kv.first.Scalar(),
                                    "key given twice (first at line " + std::to_string(it->second) +
                                        "); only the first counts"});
            }
            FindDuplicateKeys(kv.second, _out, _file);
        }
    } else if (_n.IsSequence()) {
        for (auto e : _n)
            FindDuplicateKeys(e, _out, _file);
    }
}

// Where each document of a text starts, and nothing else of it.
struct DocumentStarts : YAML::EventHandler {
    // Where each document starts, and where its first node is (the line an author looks at).
    std::vector<YAML::Mark> marks, firstNodes;
    void OnDocumentStart(const YAML::Mark& _mark) override {
        marks.push_back(_mark);
        firstNodes.push_back(_mark);
        pending = true;
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& _m, YAML::anchor_t) override { Node(_m); }
    void OnAlias(const YAML::Mark& _m, YAML::anchor_t) override { Node(_m); }
    void OnScalar(const YAML::Mark& _m, const std::string&, YAML::anchor_t, const std::string&) override {
        Node(_m);
    }
    void OnSequenceStart(const YAML::Mark& _m, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        Node(_m);
    }
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark& _m, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        Node(_m);
    }
    void OnMapEnd() override {}

  private:
    bool pending = false;
    void Node(const YAML::Mark& _m) {
        if (pending) firstNodes.back() = _m;
        pending = false;
    }
};

// The first tab or full-width space (U+3000) in a line's indentation, where YAML takes only spaces:
// its line and column (1-based) and which it is. Blank lines do not count.
struct IndentFault {
    int line = 0, column = 0;
    bool tab = false;
};
IndentFault FindIndentFault(const std::string& _text) {
    static const std::string kFullWidth = "\xE3\x80\x80";
    int line = 1;
    for (size_t i = 0; i < _text.size(); ++line) {
        size_t end = std::min(_text.find('\n', i), _text.size());
        IndentFault fault;
        int column = 1;
        size_t k = i;
        for (; k < end; ++column) {
            bool tab = _text[k] == '\t', wide = !tab && _text.compare(k, 3, kFullWidth) == 0;
            if (!tab && !wide && _text[k] != ' ') break;
            if ((tab || wide) && !fault.line) fault = {line, column, tab};
            k += wide ? 3 : 1;
        }
        // Only indentation before something: blanks on a line of their own are harmless.
        if (fault.line && k < end && _text[k] != '\r') return fault;
        i = end + 1;
    }
    return {};
}

// The YAML reader's words for a wrong layout, said as an author would understand them.
std::string PlainYamlFault(const std::string& _readerSays) {
    static const std::pair<const char*, const char*> plain[] = {
        {"end of map not found",
         "this line does not line up with the lines above (keys of one map start in the same column)"},
        {"end of sequence not found",
         "this line does not line up with the lines above (entries of one list start in the same column)"},
        {"illegal map value",
         "a key where none can start: indented more than the key above it, or a text holding \": \" "
         "(put the text in quotes)"},
        {"illegal block entry", "a list entry (\"- \") where none can start: check its indentation"},
        {"end of map flow not found", "a '{' without its '}'"},
        {"end of sequence flow not found", "a '[' without its ']'"},
    };
    for (auto& [says, words] : plain)
        if (_readerSays == says) return std::string(words) + " (the YAML reader says: " + says + ")";
    return _readerSays;
}

} // namespace

bool ParseText(const std::string& _text, const std::string& _label, YAML::Node& _out,
               std::vector<ContentError>& _errors) {
    const std::string* text = &_text;
    std::string mended;
    size_t bad = InvalidUtf8(_text);
    if (bad != std::string::npos) {
        // Said once, at the first bad byte; the rest of the file still loads, with U+FFFD in place.
        int line = 1 + int(std::count(_text.begin(), _text.begin() + long(bad), '\n'));
        _errors.push_back({_label, line, "", "not valid UTF-8 (save the file as UTF-8)"});
        mended = MendUtf8(_text);
        text = &mended;
    }
    IndentFault indent = FindIndentFault(*text);
    if (indent.line && !indent.tab) {
        // Read as part of a key or a text, it would give knock-on faults that name no space at all.
        _errors.push_back({_label, indent.line, "",
                           "a full-width space (U+3000) in the indentation: indent with ordinary spaces",
                           indent.column});
        return false;
    }
    try {
        _out = YAML::Load(*text);
        // A second document would be silently left unread: say so. The reader's own LoadAll never
        // ends on a stray "," outside brackets (it yields empty documents without moving on), so
        // documents are counted here, and one that starts where the last one did is that fault.
        std::istringstream again(*text);
        YAML::Parser parser(again);
        DocumentStarts starts;
        while (starts.marks.size() < 2 && parser.HandleNextDocument(starts)) {
        }
        if (starts.marks.size() > 1) {
            const YAML::Mark& second = starts.marks[1];
            if (second.pos == starts.marks[0].pos) {
                _errors.push_back(
                    {_label, second.line + 1, "", "not readable YAML: a stray ',' outside brackets"});
                return false;
            }
            _errors.push_back({_label, starts.firstNodes[1].line + 1, "",
                               "a second YAML document; only the first is read"});
        }
    } catch (const YAML::DeepRecursion& e) {
        _errors.push_back(
            {_label, e.mark.line + 1, "",
             "nested too deeply: the YAML reader takes at most about 500 levels of lists and maps"});
        return false;
    } catch (const YAML::Exception& e) {
        if (indent.tab && indent.line <= e.mark.line + 1)
            _errors.push_back(
                {_label, indent.line, "", "a tab character: indent with spaces", indent.column});
        else
            _errors.push_back({_label, e.mark.line + 1, "", "not readable YAML: " + PlainYamlFault(e.msg),
                               e.mark.column + 1});
        return false;
    } catch (const std::exception& e) {
        _errors.push_back({_label, 0, "", std::string("not readable YAML: ") + e.what()});
        return false;
    }
    FindDuplicateKeys(_out, _errors, _label);
    return true;
}

} // namespace content_detail

using namespace content_detail;

bool Content::ReadText(const std::string& _file, const std::string& _label, int _line,
                       const std::string& _from, std::string& _text) {
    std::error_code ec;
    auto status = fs::status(_file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        ReportError({_from, _line, "", "content file [" + _label + "] can't be read: " + ec.message()});
        return false;
    }
    if (!fs::exists(status)) {
        ReportError({_from, _line, "", "content file [" + _label + "] not found"});
        return false;
    }
    if (!fs::is_regular_file(status)) {
        ReportError({_from, _line, "", "content file [" + _label + "] is not a file"});
        return false;
    }
    // Only what the content folder holds: a link may not take a content file outside it.
    std::string outside = LinkOutsideFolder(root_, _file);
    if (!outside.empty()) {
        ReportError({_from, _line, "",
                     "content file [" + _label + "] is a link to [" + outside +
                         "], outside the content folder: refused"});
        return false;
    }
    uintmax_t bytes = fs::file_size(_file, ec);
    if (!ec && bytes > kMaxFileBytes) {
        ReportError({_from, _line, "",
                     "content file [" + _label + "] is " + std::to_string(bytes) +
                         " bytes, too large for a content file (at most " + std::to_string(kMaxFileBytes) +
                         ")"});
        return false;
    }
    std::ifstream in(_file, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in) {
        ReportError({_from, _line, "", "content file [" + _label + "] can't be read"});
        return false;
    }
    _text = ss.str();
    return true;
}

bool Content::Parse(const std::string& _text, const std::string& _label, YAML::Node& _out) {
    std::vector<ContentError> errors;
    bool ok = ParseText(_text, _label, _out, errors);
    for (auto& e : errors)
        ReportError(std::move(e));
    return ok;
}

} // namespace engine
