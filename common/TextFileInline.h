// The common case of each operation that a program calls once for every number
// or character, inline so that a loop over thousands of numbers makes no call
// for each one. Every other case goes to the whole operation in TextFile.cpp.
// Included by TextFile.h only.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace TextFileDetail
{

// The one pending error number of the program; 0 while there is none.
extern int pendingError;

std::int16_t ReadIntInFull(TextFile& file);
bool FindTokens(TextFile& file);
void WriteIntInFull(TextFile& file, std::int16_t value);
void WriteCharInFull(TextFile& file, char character);
void EndLineInFull(TextFile& file);
void PassOnFullBlock(TextFile& file);
[[noreturn]] void ExitWithPendingError(const char* file, int line);

// Codes 0 up to Separator end a number token; EndOfFileMark ends the text.
constexpr unsigned char Separator = 32;
constexpr unsigned char EndOfFileMark = 26;

// A word stored at any place in a buffer. Not a character type, so that the
// compiler knows such a store leaves the file's other fields and the pending
// error alone and need not read them again after it.
typedef std::uint64_t UnalignedWord __attribute__((aligned(1)));

// Characters are read and stored as words, the first in the lowest byte.
static_assert(std::endian::native == std::endian::little);
// A write stores up to nine characters past the held ones, a sign and a word
// of digits, before it passes a full block on.
static_assert(ReadBlockSize >= WriteBlockSize + 9);

// The position of the lowest bit set in a word that is not 0.
inline int LowestBit(std::uint64_t word)
{
    return __builtin_ctzll(word);
}

// The value of the first count (1 to 4) characters of word, all digits.
inline std::uint32_t ShortDigitsValue(std::uint32_t word, int count)
{
    // Moved to the top, with zero bytes as leading zeros below them; then
    // each byte takes ten times itself plus the next, and bytes 0 and 2 hold
    // the two pairs of digits.
    const std::uint32_t digits = (word - 0x30303030u) << (8 * (4 - count));
    const std::uint32_t pairs = digits * 10 + (digits >> 8);
    return (pairs & 0xFFu) * 100 + ((pairs >> 16) & 0xFFu);
}

// The decimal digits of each value below 10000, the first in the lowest
// byte, with zero bytes after them.
struct DigitTable
{
    std::uint32_t text[10000];
};

constexpr DigitTable MakeDigitTable()
{
    DigitTable table{};
    for (std::uint32_t value = 0; value < 10000; ++value)
    {
        std::uint32_t text = 0;
        for (std::uint32_t rest = value;; rest /= 10)
        {
            text = text << 8 | ('0' + rest % 10);
            if (rest < 10)
            {
                break;
            }
        }
        table.text[value] = text;
    }
    return table;
}

inline constexpr DigitTable digitTable = MakeDigitTable();

// The decimal digits of magnitude (at most 32768) as one eight-byte word,
// the first in the lowest byte and zero bytes after the last, and their
// number in count.
inline std::uint64_t DigitsWord(std::uint32_t magnitude, int& count)
{
    if (magnitude < 10000) [[likely]]
    {
        // Every digit has a byte that is not 0, so the highest bit set tells
        // the count.
        const std::uint32_t text = digitTable.text[magnitude];
        count = (39 - __builtin_clz(text)) / 8;
        return text;
    }
    // Five digits: the first is the magnitude over 10000, from a
    // multiplication by 2 to the 29 over 10000, exact up to 32768; the other
    // four are those of the rest after its leading zeros.
    const std::uint32_t first = (magnitude * 53688u) >> 29;
    const std::uint32_t rest = magnitude - first * 10000;
    const int zeroCount = rest < 10 ? 3 : rest < 100 ? 2 : rest < 1000 ? 1 : 0;
    const std::uint64_t zeros = 0x303030u >> (8 * (3 - zeroCount));
    count = 5;
    return (first + '0') | zeros << 8 |
           static_cast<std::uint64_t>(digitTable.text[rest]) << (8 + 8 * zeroCount);
}

} // namespace TextFileDetail

// One to four plain digits from the token cursor, the common case.
// FindTokens renews the cursor once per 64 characters, so that where a token
// starts does not wait for the token before it to be converted.
inline std::int16_t ReadInt(TextFile& file)
{
    if (TextFileDetail::pendingError == 0 && ((file.position == file.tokenCursor && file.tokenEnds != 0) ||
                                              TextFileDetail::FindTokens(file))) [[likely]]
    {
        const std::uint64_t starts = file.tokenStarts;
        const std::uint64_t ends = file.tokenEnds;
        const int start = file.tokenBase + TextFileDetail::LowestBit(starts);
        const int end = file.tokenBase + TextFileDetail::LowestBit(ends);
        // The token is one to four digits when no mark of a long token or of
        // a token character that is no digit lies up to its end: the earlier
        // tokens had none.
        if ((file.tokenOthers & (ends ^ (ends - 1))) == 0) [[likely]]
        {
            file.tokenStarts = starts & (starts - 1);
            file.tokenEnds = ends & (ends - 1);
            file.position = end;
            file.tokenCursor = end;
            std::uint32_t word = 0;
            std::memcpy(&word, file.buffer + start, sizeof word);
            return static_cast<std::int16_t>(TextFileDetail::ShortDigitsValue(word, end - start));
        }
        // The whole operation reads this token from position.
        file.tokenEnds = 0;
    }
    return TextFileDetail::ReadIntInFull(file);
}

// The writes store their characters past the held ones first, where the
// buffer has room, and pass a full block on after; only a failure or misuse
// goes to the whole operation.
inline void WriteInt(TextFile& file, std::int16_t value)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing) [[likely]]
    {
        // The stores name the buffer itself and held is read once, so that
        // the compiler need not read the file's fields again after them.
        const int held = file.held;
        const bool negative = value < 0;
        const auto magnitude = static_cast<std::uint32_t>(negative ? -value : value);
        int count = 0;
        const std::uint64_t word = TextFileDetail::DigitsWord(magnitude, count);
        file.buffer[held] = '-';
        *reinterpret_cast<TextFileDetail::UnalignedWord*>(file.buffer + held + negative) = word;
        file.held = held + static_cast<int>(negative) + count;
        if (file.held >= WriteBlockSize) [[unlikely]]
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::WriteIntInFull(file, value);
}

inline void WriteChar(TextFile& file, char character)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing) [[likely]]
    {
        file.buffer[file.held] = static_cast<unsigned char>(character);
        file.held += 1;
        if (file.held >= WriteBlockSize) [[unlikely]]
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::WriteCharInFull(file, character);
}

inline void EndLine(TextFile& file)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing) [[likely]]
    {
        file.buffer[file.held] = 13;
        file.buffer[file.held + 1] = 10;
        file.held += 2;
        if (file.held >= WriteBlockSize) [[unlikely]]
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::EndLineInFull(file);
}

inline void CheckIO(const char* file, int line)
{
    if (TextFileDetail::pendingError != 0)
    {
        TextFileDetail::ExitWithPendingError(file, line);
    }
}
