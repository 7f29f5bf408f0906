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
void FindTokens(TextFile& file);
void WriteIntInFull(TextFile& file, std::int16_t value);
void WriteCharInFull(TextFile& file, char character);
void EndLineInFull(TextFile& file);
void PassOnFullBlock(TextFile& file);
[[noreturn]] void ExitWithPendingError(const char* file, int line);

// Codes 0 up to Separator end a number token; EndOfFileMark ends the text.
constexpr unsigned char Separator = 32;
constexpr unsigned char EndOfFileMark = 26;

// Eight characters are read as one word, the first in its lowest byte.
static_assert(std::endian::native == std::endian::little);
// A write stores up to nine characters past the held ones, a sign and a word
// of digits, before it passes a full block on.
static_assert(ReadBlockSize >= WriteBlockSize + 9);

// The number of characters 0 to 9 at the start of the eight characters in
// word, the first in its lowest byte.
inline int LeadingDigits(std::uint64_t word)
{
    constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0u;
    constexpr std::uint64_t Zeros = 0x3030303030303030u;
    // A byte is a digit when it and the byte plus 6 both lie in 30 to 3F hexadecimal;
    // a carry out of a byte can spoil only the bytes after it.
    const std::uint64_t other = ((word & High) ^ Zeros) | (((word + 0x0606060606060606u) & High) ^ Zeros);
    return other == 0 ? 8 : std::countr_zero(other) / 8;
}

// The number of characters before the first separator (a code 0 to 32) among
// the eight in word, or 8 when there is none.
inline int TokenLength(std::uint64_t word)
{
    // A byte below 33 sets its top bit; a borrow can spoil only the bytes after
    // the first such byte, and a byte from 128 up keeps its top bit clear.
    const std::uint64_t separators = (word - 0x2121212121212121u) & ~word & 0x8080808080808080u;
    return separators == 0 ? 8 : std::countr_zero(separators) / 8;
}

// The value of the first count (1 to 7) characters of word, all digits.
inline std::uint32_t DigitsValue(std::uint64_t word, int count)
{
    // Moved to the top, with zero bytes as leading zeros below them.
    std::uint64_t value = (word - 0x3030303030303030u) << (8 * (8 - count));
    value = value * 10 + (value >> 8);
    value = (((value & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
             (((value >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
            32;
    return static_cast<std::uint32_t>(value);
}

// The number of decimal digits of magnitude (at most 99999), from
// comparisons alone: the next write's place waits for this count, not for
// the digits.
inline int DigitCount(std::uint32_t magnitude)
{
    return 1 + static_cast<int>(magnitude > 9) + static_cast<int>(magnitude > 99) +
           static_cast<int>(magnitude > 999) + static_cast<int>(magnitude > 9999);
}

// Stores the count decimal digits of magnitude (at most 99999, count its
// DigitCount) at target as one eight-byte word; the bytes after the digits
// are left as zeros.
inline void StoreDigits(std::uint32_t magnitude, int count, unsigned char* target)
{
    // The magnitude as a fraction of 10000 with 32 bits after the point (the
    // factor is 2 to the 32 over 10000, rounded up, exact up to 99999): each
    // multiplication by 10 brings the next digit before the point. No
    // division is left to the compiler, which may keep a divide instruction
    // in code that it takes as cold.
    constexpr std::uint64_t Fraction = 0xFFFFFFFFu;
    std::uint64_t rest = magnitude * 429497ull;
    std::uint64_t digits = rest >> 32;
    for (int place = 1; place < 5; ++place)
    {
        rest = (rest & Fraction) * 10;
        digits |= (rest >> 32) << (8 * place);
    }
    // The first digit in the lowest byte: the leading zeros shift out.
    const std::uint64_t word = (digits + 0x3030303030u) >> (8 * (5 - count));
    std::memcpy(target, &word, sizeof word);
}

} // namespace TextFileDetail

// Plain digits from the token cursor, the common case; FindTokens renews the
// cursor once per 64 characters, so that where a token starts does not wait
// for the token before it to be converted.
inline std::int16_t ReadInt(TextFile& file)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Reading)
    {
        if (file.position != file.tokenCursor || file.tokenEnds == 0)
        {
            TextFileDetail::FindTokens(file);
        }
        if (file.tokenEnds != 0)
        {
            const int start = file.tokenBase + std::countr_zero(file.tokenStarts);
            const int end = file.tokenBase + std::countr_zero(file.tokenEnds);
            file.tokenStarts &= file.tokenStarts - 1;
            file.tokenEnds &= file.tokenEnds - 1;
            std::uint64_t word = 0;
            std::memcpy(&word, file.buffer + start, sizeof word);
            const int length = end - start;
            if (length < 8 && TextFileDetail::LeadingDigits(word) >= length)
            {
                file.position = end;
                file.tokenCursor = end;
                return static_cast<std::int16_t>(
                    static_cast<std::uint16_t>(TextFileDetail::DigitsValue(word, length) & 0xFFFFu));
            }
            // The whole operation reads this token from position again.
            file.tokenEnds = 0;
        }
    }
    return TextFileDetail::ReadIntInFull(file);
}

// The writes store their characters past the held ones first, where the
// buffer has room, and pass a full block on after; only a failure or misuse
// goes to the whole operation.
inline void WriteInt(TextFile& file, std::int16_t value)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing)
    {
        unsigned char* const target = file.buffer + file.held;
        const bool negative = value < 0;
        target[0] = '-';
        const auto magnitude = static_cast<std::uint32_t>(negative ? -value : value);
        const int count = TextFileDetail::DigitCount(magnitude);
        TextFileDetail::StoreDigits(magnitude, count, target + negative);
        file.held += static_cast<int>(negative) + count;
        if (file.held >= WriteBlockSize)
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::WriteIntInFull(file, value);
}

inline void WriteChar(TextFile& file, char character)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing)
    {
        file.buffer[file.held] = static_cast<unsigned char>(character);
        file.held += 1;
        if (file.held >= WriteBlockSize)
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::WriteCharInFull(file, character);
}

inline void EndLine(TextFile& file)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing)
    {
        file.buffer[file.held] = 13;
        file.buffer[file.held + 1] = 10;
        file.held += 2;
        if (file.held >= WriteBlockSize)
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
