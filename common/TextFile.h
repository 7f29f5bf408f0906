// The text-file layer that every program links: text files, number tokens,
// line ends, the I/O check and the run-time error exit. This header declares
// every operation a program calls; the rooms behind it are listed at its end.
//
// A failing operation records its error number as the one pending error and
// stops nothing; `CheckIO`, called by the program after each statement, ends
// the run. While an error is pending, every read and write does nothing:
// `ReadInt` gives 0 and `ReadRest` the empty text.
#pragma once

#include "common/ReadBlock.h"
#include "common/RunError.h"
#include "common/WriteBlock.h"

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
// Only the reading code touches read, only the writing code write.
struct TextFile
{
    TextMode mode;
    char name[MaxNameLength + 1];
    int handle;
    ReadBlock read;
    WriteBlock write;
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
inline std::int16_t ReadInt(TextFile& file);

// Reads the rest of the line, at most 255 characters, leaving the line end
// unread. Fails with 104 when not Reading; text is then empty.
void ReadRest(TextFile& file, CountedString& text);

// ReadRest without the copy: text stays valid through the SkipLine that
// follows, up to the next other operation on the file, which may reuse its
// block. Fails as ReadRest does.
inline void ReadRest(TextFile& file, LineView& line);

// Skips past the next CR and an LF right after it. Fails with 104 when not
// Reading; does nothing at the end of the text.
inline void SkipLine(TextFile& file);

// The write operations fail with 105 when not Writing, and with 101 when the
// file system takes less than a whole block.
inline void WriteInt(TextFile& file, std::int16_t value);
inline void WriteChar(TextFile& file, char character);
void WriteText(TextFile& file, const CountedString& text);
void WriteText(TextFile& file, const char* text);
inline void EndLine(TextFile& file);
// WriteInt of each value, a blank between two, then EndLine: the same
// characters and the same system calls in the same order, with one test of
// the file for the line. At most 16 values, so that the line fills at most
// one block.
template <int Count> inline void WriteIntLine(TextFile& file, const std::int16_t (&values)[Count]);

// Passes on what is held and closes the file, which is Closed afterwards in
// every case. Fails with 103 when it is not open, and as the writes do.
void CloseFile(TextFile& file);

// Converts text after its leading blanks. Gives 0 when the text is not wholly
// a number, with errorPos at the character where the conversion stopped;
// errorPos is 0 on success. Never sets the pending error.
std::int16_t ParseInt(const CountedString& text, std::int16_t& errorPos);

// The position (from 1) of the first such character in text, or 0 when there
// is none.
inline int PositionIn(TextView text, unsigned char character);

// The value that ParseInt gives for the same characters, without the place
// where a conversion stopped: 0 when they are not wholly a number.
inline std::int16_t ParseIntValue(TextView text);

// Appends a character; a full string drops it.
void AppendChar(CountedString& text, char character);

// RefuseInput, CheckIO and ErrorExit: common/RunError.h, included above.

// The bodies of the operations declared inline, by what they do; the number
// grammar, the digit conversions, the line scan, the token classes and the
// kernel choice come in through them.
#include "common/Reading.h"
#include "common/Strings.h"
#include "common/Writing.h"
