// The bytes of one input file as the checker sees them beside the layer:
// read once, counted in one pass, served to the layer's reads, where its
// lines start as an editor shows them, and the problems that only the bytes
// themselves show.
#pragma once

#include "batchprograms/check/Problems.h"
#include "common/Kernels.h"
#include "common/Platform.h"

#include <cstddef>
#include <memory>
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
    // Every character of the file, read once through one handle: the byte
    // scan and the layer's reads both take them from here. The room is
    // kept from file to file and never cleared, only written.
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t room = 0;
    std::size_t size = 0;
    // The first code 26, or the size: nothing from here on is ever read.
    std::size_t textEnd = 0;
    ControlCounts controls;
    // Filled as far as a report asks: a line ends at CR LF, CR or LF, as
    // editors count them. Complete once it holds the last line.
    std::vector<std::size_t> lineStarts;
    bool indexComplete = false;
};

// The kernels of the count of LF without CR, CR CR, NUL and the first code
// 26, so that a test runs each on the same texts; CountControlsWith runs the
// one a kernel names, and CountControls the one of this run's kernel choice.
// Each adds the count characters at text, the file's
// from base on, previous being the one before them or -1, so that a file is
// counted part by part; true at a code 26, whose place is then firstMark.
namespace InputTextDetail
{
bool CountControlsPlain(ControlCounts& counts, const unsigned char* text, std::size_t count, std::size_t base,
                        int previous);
#if defined(__SSE2__)
bool CountControlsSse2(ControlCounts& counts, const unsigned char* text, std::size_t count, std::size_t base,
                       int previous);
#endif
bool CountControlsWith(Kernel kernel, ControlCounts& counts, const unsigned char* text, std::size_t count,
                       std::size_t base, int previous);
bool CountControls(ControlCounts& counts, const unsigned char* text, std::size_t count, std::size_t base,
                   int previous);
} // namespace InputTextDetail

// The characters from first on; first is at most the size.
inline const unsigned char* Span(const InputText& text, std::size_t first)
{
    return text.bytes.get() + first;
}

inline unsigned char At(const InputText& text, std::size_t offset)
{
    return text.bytes.get()[offset];
}

// The first place from first up to last - 1 that holds the character, or last.
std::size_t FindIn(const InputText& text, unsigned char character, std::size_t first, std::size_t last);

// How reading a folder's input.txt ended.
enum class Loaded
{
    Read,
    // The folder is missing, no folder, or cannot be entered.
    NoFolder,
    NotOpened,
    NotRead,
    // Its size changed while it was read: someone writes it.
    Changed,
    // The starting folder, left for a long path, cannot be entered again.
    NoReturn,
    // A device, or anything else that is neither a file nor a pipe.
    NotAFile,
    // A pipe that no program wrote to within a while.
    NoWriter,
    // More characters than a check reads.
    TooLarge,
};

// The most characters a check reads of input.txt: far beyond what any of the
// programs' tables takes in, and a bound on the memory of a check.
constexpr long long MostCheckedCharacters = 64LL << 20;

struct LoadOutcome
{
    Loaded loaded = Loaded::Read;
    // The layer's error number of a failed open or read.
    int number = 0;
    // The system's words for a folder that cannot be entered, or left; what
    // the file is, for one that is not a file.
    std::string reason;
    // The file's size before and after, -1 for no regular file, and the
    // characters read.
    long long sizeBefore = -1;
    long long sizeAfter = -1;
    long long characters = 0;
    // Why the program cannot create output.txt beside input.txt, or empty.
    std::string output;
};

// Whether the character separates the folders of a path: '/' alone, and on
// Windows '\' too.
bool IsSeparator(char character);

// Reads folder/input.txt, or input.txt of the current folder when folder is
// empty, whole through one handle of the host's file services, up to
// MostCheckedCharacters, and counts it; a device, or anything neither a file
// nor a pipe, is not read, and a pipe is waited for a writer a while, no
// longer, and asks whether output.txt can be
// created there, creating nothing. The current folder is the same after as before, however deep either lies:
// only a path too long for the host is entered part by part, and left again by a handle to the starting
// folder.
LoadOutcome LoadInput(const std::string& folder, InputText& text);

// The same for another file of the folder, such as output.txt, without
// asking about output.txt.
LoadOutcome LoadFile(const std::string& folder, const char* name, InputText& text);

// Forgets the file's characters.
void ReleaseInput(InputText& text);

// While it lives, the layer's reads come from text's characters: each
// OpenRead, a reopen too, starts again at the first of them, so that a pass
// meets the characters that the byte scan counted, and no read reaches the
// file system.
class ServedInput
{
  public:
    explicit ServedInput(const InputText& text);
    ~ServedInput();
    ServedInput(const ServedInput&) = delete;
    ServedInput& operator=(const ServedInput&) = delete;

  private:
    FileServices saved;
};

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
// line without a line end, each weighed for the program. The fixes name the
// file as path does.
void ScanBytes(const InputText& text, Program program, const std::string& path, Problems& problems);
