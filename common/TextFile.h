// The text-file layer that every program links: text files, number tokens,
// line ends, the I/O check and the run-time error exit.
//
// A failing operation records its error number as the one pending error and
// stops nothing; `CheckIO`, called by the program after each statement, ends
// the run. While an error is pending, every read and write does nothing:
// `ReadInt` gives 0 and `ReadRest` the empty text.
#pragma once

#include <cstdint>

constexpr int MaxStringLength = 255;
constexpr int MaxNameLength = 79;
// Characters reach an output file in blocks of this many, and at CloseFile.
constexpr int WriteBlockSize = 128;
constexpr int ReadBlockSize = 65536;
// Characters after the end of a TextView and of a read block that can be
// read, though they are not its own: text is compared many characters at a time.
constexpr int ViewSlack = 128;

// At most 255 8-bit characters with their length. The characters sit at
// positions 1 to length, the positions a program counts; position 0 is unused.
struct CountedString
{
    int length;
    unsigned char chars[MaxStringLength + 1];
};

enum class TextMode : std::uint8_t
{
    Closed,
    Reading,
    Writing,
};

// Characters as they stand in a read block or in a LineView's copy, first
// to first + length - 1; ViewSlack readable characters follow them.
struct TextView
{
    const unsigned char* first;
    int length;
};

// One text file of a program, held as a global; zero-initialised it is Closed.
struct TextFile
{
    TextMode mode;
    char name[MaxNameLength + 1];
    int handle;
    // Reading: buffer[position] up to buffer[filled - 1] are not yet consumed.
    int position;
    int filled;
    // Reading: the characters of the file before buffer[0].
    long long blockOffset;
    bool atPhysicalEnd;
    // Reading, after ReadRest left a line in this block: buffer[lineEnd] is
    // the line's CR, none comes before it from the position on, and nextLine
    // is the place past it and an LF after it. While position <= lineEnd,
    // SkipLine goes to nextLine; each read of a block sets lineEnd to -1, and
    // within a block the position only grows.
    int lineEnd;
    int nextLine;
    // Reading: the tokens that ReadInt takes next while position is
    // tokenCursor. Bit n of tokenStarts marks buffer[tokenBase + n] as the
    // first character of a token, bit n of tokenEnds as the separator right
    // after one, bit n of tokenOthers as a token character that is no digit
    // or the fifth of a token.
    // tokenEnds is 0 when nothing is known, and always while not Reading.
    // The two masks stay apart, so that the compiler keeps them in one
    // register each rather than as one vector pair.
    std::uint64_t tokenStarts;
    int tokenBase;
    int tokenCursor;
    std::uint64_t tokenEnds;
    std::uint64_t tokenOthers;
    // Writing: buffer[0] up to buffer[held - 1] are not yet passed on.
    int held;
    // On a cache line boundary, so that each 64-character span the number
    // reads classify lies on as few lines as its place allows.
    alignas(64) unsigned char buffer[ReadBlockSize + ViewSlack];
};

// The rest of a line as ReadRest gives it, left where it stands in the read
// block when the block holds the line, its CR and the character after that;
// copied otherwise.
struct LineView
{
    TextView text;
    unsigned char copy[MaxStringLength + ViewSlack];
};

// Closes the file first if it is open. Fails with the system's error number
// (2 no such file, 3 no such directory, 4 no free handle, 5 access refused);
// the file is then Closed.
void OpenRead(TextFile& file, const char* name);

// Closes the file first if it is open, then creates the file or empties it at
// once. Fails as OpenRead does; the file is then Closed.
void OpenWrite(TextFile& file, const char* name);

// Gives the next number token modulo 65536, or 0 at the end of the text. Fails
// with 106 for a token that is not a number, 104 when not Reading.
std::int16_t ReadInt(TextFile& file);

// Reads the rest of the line, at most 255 characters, leaving the line end
// unread. Fails with 104 when not Reading; text is then empty.
void ReadRest(TextFile& file, CountedString& text);

// ReadRest without the copy: text stays valid through the SkipLine that
// follows, up to the next other operation on the file, which may reuse its
// block. Fails as ReadRest does.
void ReadRest(TextFile& file, LineView& line);

// Skips past the next CR and an LF right after it. Fails with 104 when not
// Reading; does nothing at the end of the text.
void SkipLine(TextFile& file);

// The write operations fail with 105 when not Writing, and with 101 when the
// file system takes less than a whole block.
void WriteInt(TextFile& file, std::int16_t value);
void WriteChar(TextFile& file, char character);
void WriteText(TextFile& file, const CountedString& text);
void WriteText(TextFile& file, const char* text);
void EndLine(TextFile& file);

// Passes on what is held and closes the file, which is Closed afterwards in
// every case. Fails with 103 when it is not open, and as the writes do.
void CloseFile(TextFile& file);

// Converts text after its leading blanks. Gives 0 when the text is not wholly
// a number, with errorPos at the character where the conversion stopped;
// errorPos is 0 on success. Never sets the pending error.
std::int16_t ParseInt(const CountedString& text, std::int16_t& errorPos);

// The position (from 1) of the first such character in text, or 0 when there
// is none.
int PositionIn(TextView text, unsigned char character);

// The value that ParseInt gives for the same characters, without the place
// where a conversion stopped: 0 when they are not wholly a number.
std::int16_t ParseIntValue(TextView text);

// Appends a character; a full string drops it.
void AppendChar(CountedString& text, char character);

// Refuses a value the program has read, as error 106, the layer's number for
// a value that is not a valid number; the next CheckIO ends the run.
void RefuseInput();

// Ends the run through ErrorExit when an error is pending, with the location
// of this call in the error line.
// The defaults name the file and line of the call; they are compiler
// built-ins because not every supported compiler has std::source_location.
void CheckIO(const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Writes "Runtime error NNN at SSSS:OOOO." and CR LF to standard output and
// ends the program with exit code number.
[[noreturn]] void ErrorExit(int number, const char* file = __builtin_FILE(), int line = __builtin_LINE());

#include "common/TextFileInline.h"
#include "common/TextFileLineInline.h"
