// The bytes of one input file as the checker sees them beside the layer:
// the whole file in memory, where its lines start as an editor shows them,
// and the problems that only the bytes themselves show.
#pragma once

#include "batchprograms/Problems.h"

#include <cstddef>
#include <string>
#include <vector>

// The line ends and NULs of a text, the places from 0.
struct ControlCounts
{
    std::size_t bareLineFeeds = 0;
    std::size_t firstBare = 0;
    std::size_t carriageReturns = 0;
    std::size_t doubleReturns = 0;
    std::size_t firstDouble = 0;
    std::size_t nulCount = 0;
    std::size_t firstNul = 0;
    // The first code 26, where counting ends, or the count.
    std::size_t firstMark = 0;
};

struct InputText
{
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    // The first code 26, or the size: nothing from here on is ever read.
    std::size_t textEnd = 0;
    ControlCounts controls;
    // Filled as far as a report asks: a line ends at CR LF, CR or LF, as
    // editors count them. Complete once it holds the last line.
    std::vector<std::size_t> lineStarts;
    bool indexComplete = false;
    // What holds the bytes: the file read whole, or a mapping of it.
    std::vector<unsigned char> storage;
    void* mapping = nullptr;
    std::size_t mappingSize = 0;
};

// Both bodies of the count of LF without CR, CR CR and NUL, so that a test
// runs each on the same texts; CountControls is the one this processor uses.
namespace InputTextDetail
{
ControlCounts CountControlsPlain(const unsigned char* text, std::size_t count);
#if defined(__SSE2__)
ControlCounts CountControlsSixteens(const unsigned char* text, std::size_t count);
#endif
ControlCounts CountControls(const unsigned char* text, std::size_t count);
} // namespace InputTextDetail

// Reads the whole file; gives false with the system's reason when it cannot.
bool LoadInput(const char* name, InputText& text, std::string& reason);

// Lets go of the file's bytes.
void ReleaseInput(InputText& text);

// The line and column, both from 1, of the character at offset; cheapest
// when asked in the order of the offsets.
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
