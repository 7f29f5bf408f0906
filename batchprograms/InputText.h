// The bytes of one input file as the checker sees them beside the layer:
// counted in one pass, then read again where asked through a window of the
// file, where its lines start as an editor shows them, and the problems
// that only the bytes themselves show.
#pragma once

#include "batchprograms/Problems.h"

#include <cstddef>
#include <cstdio>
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

// Characters of the file held at once; each token and relation line that
// the checker looks at again fits in it.
constexpr std::size_t WindowSize = 1 << 18;

struct InputText
{
    std::FILE* file = nullptr;
    std::size_t size = 0;
    // The first code 26, or the size: nothing from here on is ever read.
    std::size_t textEnd = 0;
    ControlCounts controls;
    // windowData[0] up to windowData[windowLength - 1] are the characters
    // of the file from windowStart on: in window, or in the mapping of the
    // whole file where there is one.
    const unsigned char* windowData = nullptr;
    std::vector<unsigned char> window;
    void* mapping = nullptr;
    std::size_t mappingSize = 0;
    std::size_t windowStart = 0;
    std::size_t windowLength = 0;
    // Filled as far as a report asks: a line ends at CR LF, CR or LF, as
    // editors count them. Complete once it holds the last line.
    std::vector<std::size_t> lineStarts;
    bool indexComplete = false;
};

// Both bodies of the count of LF without CR, CR CR, NUL and the first code
// 26, so that a test runs each on the same texts; CountControls is the one
// this processor uses. Each adds the count characters at text, the file's
// from base on, previous being the one before them or -1, so that a file is
// counted part by part; true at a code 26, whose place is then firstMark.
namespace InputTextDetail
{
bool CountControlsPlain(ControlCounts& counts, const unsigned char* text, std::size_t count, std::size_t base,
                        int previous);
#if defined(__SSE2__)
bool CountControlsSixteens(ControlCounts& counts, const unsigned char* text, std::size_t count,
                           std::size_t base, int previous);
#endif
bool CountControls(ControlCounts& counts, const unsigned char* text, std::size_t count, std::size_t base,
                   int previous);
// Whether a file is mapped where the system can; false reads every file
// through the window, as where it cannot.
extern bool mapFiles;
// Moves the window to start at first.
const unsigned char* Refill(InputText& text, std::size_t first);
} // namespace InputTextDetail

// The count characters from first on, count at most WindowSize and all
// within the file; valid up to the next call on text.
inline const unsigned char* Span(InputText& text, std::size_t first, std::size_t count)
{
    if (first >= text.windowStart && first + count <= text.windowStart + text.windowLength)
    {
        return text.windowData + (first - text.windowStart);
    }
    return InputTextDetail::Refill(text, first);
}

inline unsigned char At(InputText& text, std::size_t offset)
{
    return *Span(text, offset, 1);
}

// The first place from first up to last - 1 that holds the character, or last.
std::size_t FindIn(InputText& text, unsigned char character, std::size_t first, std::size_t last);

// Opens the file and counts it; gives false with the system's reason when
// it cannot. The file stays open for the window until ReleaseInput.
bool LoadInput(const char* name, InputText& text, std::string& reason);

// Closes the file.
void ReleaseInput(InputText& text);

// The line and column, both from 1, of the character at offset; cheapest
// when asked in the order of the offsets.
void LineAndColumn(InputText& text, std::size_t offset, long long& line, long long& column);

// Whether a CR lies among the characters from first up to last - 1: the
// layer's line end, which ReadInt crosses like a blank.
bool CrossesLineEnd(InputText& text, std::size_t first, std::size_t last);

// The first character at or after offset that is not a separator (codes 0 to
// 32), or textEnd: where the next ReadInt's token starts.
std::size_t TokenStart(InputText& text, std::size_t offset);

// LF without CR, CR CR, byte-order marks, NUL, an early code 26 and a last
// line without a line end. The fixes name the file as path does.
void ScanBytes(InputText& text, const std::string& path, Problems& problems);
