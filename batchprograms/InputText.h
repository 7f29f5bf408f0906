// The bytes of one input file as the checker sees them beside the layer:
// the whole file in memory, where its lines start as an editor shows them,
// and the problems that only the bytes themselves show.
#pragma once

#include "batchprograms/Problems.h"

#include <cstddef>
#include <string>
#include <vector>

struct InputText
{
    std::vector<unsigned char> bytes;
    // The first code 26, or the size: nothing from here on is ever read.
    std::size_t textEnd = 0;
    // Filled on first use: a line ends at CR LF, CR or LF, as editors count.
    std::vector<std::size_t> lineStarts;
};

// Reads the whole file; gives false with the system's reason when it cannot.
bool LoadInput(const char* name, InputText& text, std::string& reason);

// The line and column, both from 1, of the character at offset.
void LineAndColumn(InputText& text, std::size_t offset, long long& line, long long& column);

// Whether a CR lies among the characters from first up to last - 1: the
// layer's line end, which ReadInt crosses like a blank.
bool CrossesLineEnd(const InputText& text, std::size_t first, std::size_t last);

// The first character at or after offset that is not a separator (codes 0 to
// 32), or textEnd: where the next ReadInt's token starts.
std::size_t TokenStart(const InputText& text, std::size_t offset);

// LF without CR, CR CR, byte-order marks, NUL, an early code 26 and a last
// line without a line end. The fixes name the file as path does.
void ScanBytes(const InputText& text, const std::string& path, Problems& problems);
