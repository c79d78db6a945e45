// The message catalogue's three jobs, for the build and the tests:
//
//   quorvath-po pot OUT.pot SOURCE_ROOT FILE...
//       every "..."_sj literal of the game's sources, once each, in the
//       order they first appear, as a gettext template (po/quorvath.pot);
//   quorvath-po table OUT.cpp IN.po
//       the translations as a C++ table sorted by the Japanese text's
//       Shift-JIS bytes, which the game links (no locale machinery at run
//       time); each Japanese text stays a _sj literal, so the compiler
//       checks it as it checks the code's own;
//   quorvath-po check IN.pot IN.po
//       every message of the template has a translation, each translation
//       keeps the %s and %d of its message in the same order and uses only
//       characters the half-width glyph sheet draws (printable ASCII).
//
// Only the small part of the PO format that translators' tools write is
// read: comments, the fuzzy flag, msgid and msgstr with continued lines.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/glyph_table.h"

namespace {

struct Entry {
    std::string msgid, msgstr;  // unescaped UTF-8
    bool fuzzy = false;
    int line = 0;
    std::vector<std::string> references;
};

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// The C escapes PO strings use.
bool Unescape(const std::string& quoted, std::string* out) {
    for (size_t i = 0; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        if (++i >= quoted.size()) return false;
        switch (quoted[i]) {
            case 'n': out->push_back('\n'); break;
            case 't': out->push_back('\t'); break;
            case '"': out->push_back('"'); break;
            case '\\': out->push_back('\\'); break;
            default: return false;
        }
    }
    return true;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// The text between the first and the last quote of a line.
bool QuotedPart(const std::string& line, std::string* out) {
    const size_t first = line.find('"');
    const size_t last = line.rfind('"');
    if (first == std::string::npos || last == first) return false;
    return Unescape(line.substr(first + 1, last - first - 1), out);
}

bool ParsePo(const std::string& path, std::vector<Entry>* entries, std::string* why) {
    std::string text;
    if (!ReadFile(path, &text)) {
        *why = path + ": cannot be read";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    Entry current;
    std::string* target = nullptr;
    bool haveId = false;
    int number = 0;
    auto finish = [&] {
        if (haveId) entries->push_back(current);
        current = Entry{};
        haveId = false;
        target = nullptr;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (haveId && target == &current.msgstr) finish();
            if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) current.fuzzy = true;
            if (line.rfind("#: ", 0) == 0) current.references.push_back(line.substr(3));
            continue;
        }
        if (line.rfind("msgid ", 0) == 0) {
            if (haveId) finish();
            haveId = true;
            current.line = number;
            target = &current.msgid;
        } else if (line.rfind("msgstr ", 0) == 0) {
            if (!haveId) {
                *why = path + ":" + std::to_string(number) + ": msgstr without msgid";
                return false;
            }
            target = &current.msgstr;
        } else if (line[0] != '"' || !target) {
            *why = path + ":" + std::to_string(number) + ": not understood: " + line;
            return false;
        }
        if (!QuotedPart(line, target)) {
            *why = path + ":" + std::to_string(number) + ": a string is broken";
            return false;
        }
    }
    finish();
    return true;
}

// UTF-8 to Shift-JIS over the glyph table; false on a character it lacks.
bool ToSjis(const std::string& utf8, std::string* out) {
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0;
        int extra = 0;
        if (lead < 0x80) c = lead;
        else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07;
            extra = 3;
        } else return false;
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return false;
            c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
            continue;
        }
        int glyph = -1;
        for (int g = 0; g < kDrawnGlyphCount && glyph < 0; ++g) {
            if (GlyphChar(g) == c) glyph = g;
        }
        if (glyph < 0) return false;
        out->push_back(static_cast<char>(kGlyphSjis[glyph] >> 8));
        out->push_back(static_cast<char>(kGlyphSjis[glyph] & 0xFF));
    }
    return true;
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The %s and %d of a format, in order ("%%" is no placeholder).
std::string Placeholders(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text[i + 1] == '%') {
            ++i;
            continue;
        }
        out.push_back(text[i + 1]);
        ++i;
    }
    return out;
}

// Every "..."_sj literal of one source file with its line.
void Extract(const std::string& text, const std::string& name, std::vector<Entry>* found) {
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {  // a comment to the end of the line
            while (i < text.size() && text[i] != '\n') ++i;
            --i;
            continue;
        }
        if (c == '\'') {  // a character literal: '"' must not start a string
            size_t j = i + 1;
            while (j < text.size() && text[j] != '\'') j += text[j] == '\\' ? 2 : 1;
            i = j;
            continue;
        }
        if (c != '"') continue;
        size_t j = i + 1;
        std::string raw;
        while (j < text.size() && text[j] != '"') {
            if (text[j] == '\\' && j + 1 < text.size()) raw.push_back(text[j++]);
            raw.push_back(text[j++]);
        }
        const bool sj = j < text.size() && text.compare(j + 1, 3, "_sj") == 0;
        std::string value;
        if (sj && Unescape(raw, &value) && !IsAscii(value)) {
            Entry e;
            e.msgid = value;
            e.line = line;
            e.references.push_back(name);
            found->push_back(e);
        }
        i = j;
    }
}

// 0 when the whole text was written, 1 with a message otherwise.
int WriteOutput(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush()) {
        std::fprintf(stderr, "quorvath-po: %s cannot be written\n", path);
        return 1;
    }
    return 0;
}

void WritePoString(std::ostream& out, const char* keyword, const std::string& text) {
    out << keyword << " \"" << Escape(text) << "\"\n";
}

int Pot(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string root = argv[3];
    std::vector<Entry> found;
    for (int i = 4; i < argc; ++i) {
        std::string path = argv[i], text;
        if (!ReadFile(path, &text)) {
            std::fprintf(stderr, "quorvath-po: %s cannot be read\n", path.c_str());
            return 1;
        }
        std::string name = path.rfind(root + "/", 0) == 0 ? path.substr(root.size() + 1) : path;
        Extract(text, name, &found);
    }
    // Once each, where it first appears, with every file that uses it.
    std::vector<Entry> messages;
    std::map<std::string, size_t> index;
    for (const Entry& e : found) {
        auto at = index.find(e.msgid);
        if (at == index.end()) {
            index[e.msgid] = messages.size();
            messages.push_back(e);
            continue;
        }
        auto& refs = messages[at->second].references;
        if (std::find(refs.begin(), refs.end(), e.references[0]) == refs.end()) refs.push_back(e.references[0]);
    }
    std::ostringstream out;
    out << "# The texts of Quorvath: every Japanese text the game shows, as its code\n"
           "# writes it. Made by the build (target pot) from the game's sources; do\n"
           "# not edit: translate in po/<language>.po.\n"
           "msgid \"\"\n"
           "msgstr \"\"\n"
           "\"Project-Id-Version: quorvath\\n\"\n"
           "\"MIME-Version: 1.0\\n\"\n"
           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (const Entry& e : messages) {
        out << "\n";
        for (const std::string& r : e.references) out << "#: " << r << "\n";
        if (e.msgid.find('%') != std::string::npos) out << "#, c-format\n";
        WritePoString(out, "msgid", e.msgid);
        WritePoString(out, "msgstr", "");
    }
    return WriteOutput(argv[2], out.str());
}

int Table(int argc, char** argv) {
    if (argc != 4) return 2;
    std::vector<Entry> entries;
    std::string why;
    if (!ParsePo(argv[3], &entries, &why)) {
        std::fprintf(stderr, "quorvath-po: %s\n", why.c_str());
        return 1;
    }
    std::vector<std::pair<std::string, const Entry*>> rows;  // Shift-JIS key, entry
    std::set<std::string> seen;
    for (const Entry& e : entries) {
        if (e.msgid.empty() || e.msgstr.empty() || e.fuzzy) continue;  // the header, or not translated yet
        std::string key;
        if (!ToSjis(e.msgid, &key)) {
            std::fprintf(stderr, "quorvath-po: %s:%d: the message has a character the glyph sheets lack\n", argv[3],
                         e.line);
            return 1;
        }
        if (!IsAscii(e.msgstr)) {
            std::fprintf(stderr, "quorvath-po: %s:%d: the translation must be printable ASCII\n", argv[3], e.line);
            return 1;
        }
        if (!seen.insert(key).second) {
            std::fprintf(stderr, "quorvath-po: %s:%d: the message is translated twice\n", argv[3], e.line);
            return 1;
        }
        rows.emplace_back(key, &e);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    std::ostringstream out;
    out << "// Made by quorvath-po from po/en.po: do not edit.\n"
           "#include \"platform/language.h\"\n"
           "#include \"platform/sjis.h\"\n\n"
           "const MessageTranslation kEnglishMessages[] = {\n";
    for (const auto& row : rows) {
        out << "    {\"" << Escape(row.second->msgid) << "\"_sj, \"" << Escape(row.second->msgstr) << "\"},\n";
    }
    if (rows.empty()) out << "    {\"\", \"\"},\n";
    out << "};\n"
           "const int kEnglishMessageCount = "
        << rows.size() << ";\n";
    return WriteOutput(argv[2], out.str());
}

int Check(int argc, char** argv) {
    if (argc != 4) return 2;
    std::vector<Entry> pot, po;
    std::string why;
    if (!ParsePo(argv[2], &pot, &why) || !ParsePo(argv[3], &po, &why)) {
        std::fprintf(stderr, "quorvath-po: %s\n", why.c_str());
        return 1;
    }
    std::map<std::string, const Entry*> translations;
    for (const Entry& e : po) translations[e.msgid] = &e;
    int faults = 0;
    auto fault = [&](const Entry& e, const char* what) {
        std::fprintf(stderr, "%s:%d: \"%s\": %s\n", argv[3], e.line, e.msgid.c_str(), what);
        ++faults;
    };
    for (const Entry& m : pot) {
        if (m.msgid.empty()) continue;
        auto at = translations.find(m.msgid);
        if (at == translations.end()) {
            std::fprintf(stderr, "%s: \"%s\" (%s) has no entry\n", argv[3], m.msgid.c_str(),
                         m.references.empty() ? "?" : m.references[0].c_str());
            ++faults;
            continue;
        }
        const Entry& t = *at->second;
        if (t.msgstr.empty()) fault(t, "not translated");
        else if (t.fuzzy) fault(t, "marked fuzzy");
        else if (Placeholders(t.msgid) != Placeholders(t.msgstr)) fault(t, "the %s and %d differ from the message's");
        else if (!std::all_of(t.msgstr.begin(), t.msgstr.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))
            fault(t, "a character the half-width sheet cannot draw");
    }
    if (faults) std::fprintf(stderr, "quorvath-po: %d fault(s) in %s\n", faults, argv[3]);
    return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "pot") status = Pot(argc, argv);
    else if (mode == "table") status = Table(argc, argv);
    else if (mode == "check") status = Check(argc, argv);
    if (status == 2)
        std::fprintf(stderr,
                     "usage: quorvath-po pot OUT.pot SOURCE_ROOT FILE... | table OUT.cpp IN.po | check IN.pot IN.po\n");
    return status;
}
