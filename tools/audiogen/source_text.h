// Reading the audio sources line by line: both formats share comments,
// words and number rules, and name the file and line of every mistake.
#pragma once

#include <string>
#include <vector>

namespace audiogen {

struct SourceLine {
    int number = 0;                  // 1-based line number
    std::string text;                // without its comment
    std::vector<std::string> words;  // split at blanks; never empty
};

// The lines that hold anything. A '#' at the start of a line or after a
// blank starts a comment; anywhere else it is part of a word ("c#4").
std::vector<SourceLine> ReadSourceLines(const std::string& text);

// "FILE:LINE: " in front of a message.
std::string Where(const std::string& file, int line);

// Plain decimal numbers only: no signs on integers, no hex, no trailing junk.
bool ParseInt(const std::string& word, int low, int high, int* value);
bool ParseReal(const std::string& word, double low, double high, double* value);

}  // namespace audiogen
