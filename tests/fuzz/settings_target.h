// The settings file and the word splitter it shares with the command line.
#pragma once

#include "tests/fuzz/fuzz_machine.h"

inline void FuzzLoadSettings(const uint8_t* data, size_t size) {
    const std::string path = FuzzFile("Wrenhollowgate.ini", data, size);
    LoadSettings(path.c_str(), Settings);
    // Whatever was read must write back and read again.
    const std::string copy = std::string(FuzzFolder()) + "/written.ini";
    SaveSettings(copy.c_str(), Settings);
    LoadSettings(copy.c_str(), Settings);
    FuzzDefaultOptions();

    std::vector<char> text(data, data + size);
    text.push_back('\0');
    // Every call consumes at least one character, so the words run out
    // within the text's length.
    size_t words = 0;
    for (char* word = SplitWords(text.data()); word; word = SplitWords(nullptr))
        if (++words > text.size()) std::abort();
}
