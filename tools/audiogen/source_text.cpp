/*
 * Cuts source text into numbered lines of words and checks the numbers found in them.
 * ReadSourceLines strips a line's comment before splitting it and drops lines left with no words,
 * yet still counts them. The two parsers write their result only when they succeed.
 */
#include "tools/audiogen/source_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace audiogen {

namespace {

std::string StripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); i++) {
        if (line[i] == '#' && (i == 0 || std::isspace((unsigned char)line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace((unsigned char)text[i])) i++;
        size_t start = i;
        while (i < text.size() && !std::isspace((unsigned char)text[i])) i++;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

}  // namespace

std::vector<SourceLine> ReadSourceLines(const std::string& text) {
    std::vector<SourceLine> lines;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        number++;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        SourceLine line;
        line.number = number;
        line.text = StripComment(raw);
        line.words = SplitWords(line.text);
        if (!line.words.empty()) lines.push_back(line);
    }
    return lines;
}

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

bool ParseInt(const std::string& word, int low, int high, int* value) {
    // Nine digits stay below 2147483647, so atoi cannot overflow on what passes here; a longer
    // word fails even if it is mostly leading zeros.
    if (word.empty() || word.size() > 9) return false;
    for (char c : word) {
        if (!std::isdigit((unsigned char)c)) return false;
    }
    int v = std::atoi(word.c_str());
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

bool ParseReal(const std::string& word, double low, double high, double* value) {
    if (word.empty()) return false;
    for (char c : word) {
        // strtod alone would also take exponents, hex, inf and nan; this check keeps their letters
        // out.
        if (!std::isdigit((unsigned char)c) && c != '.' && c != '-') return false;
    }
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // The character check lets 1-2 and 1.2.3 through, but strtod stops early on them, so end falls
    // short of the word's end.
    if (end != word.c_str() + word.size() || !std::isfinite(v) || v < low || v > high) return false;
    *value = v;
    return true;
}

}  // namespace audiogen
