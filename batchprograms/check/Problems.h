// What the checker reports of one file, kept until the file is done so
// that the problems print in the order of their places.
#pragma once

#include "batchprograms/check/Check.h"

#include <string>
#include <vector>

struct Problem
{
    // The character the problem names, or -1 for the file as a whole.
    long long offset;
    Weight weight;
    std::string text;
    // A command or step that repairs it, or empty.
    std::string fix;
};

using Problems = std::vector<Problem>;

// Characters of the file as a report shows them between quotes: controls,
// quotes and codes above 126 as \xHH, at most limit of them.
std::string Shown(const unsigned char* characters, std::size_t count, std::size_t limit = 40);

// The same between single quotes.
std::string Quoted(const unsigned char* characters, std::size_t count);

// A path as one word for a shell: quoted when it holds anything but plain
// name characters.
std::string ShellWord(const std::string& path);
