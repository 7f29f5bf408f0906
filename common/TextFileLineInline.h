// The common case of the operations that a program calls for every line it
// reads as text, inline so that a pass over thousands of lines makes no call
// for each beyond the scan for its end. Every other case goes to the whole operation
// in TextFile.cpp. Included by TextFile.h only, after TextFileInline.h.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextFileDetail
{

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

// The value of the first count (1 to 8) characters of word, all digits.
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

// The 16-bit value of count (1 to 8) characters that are all digits, or 0
// when they are not; it reads eight characters.
inline std::int16_t ShortNumberValue(const unsigned char* text, int count)
{
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    if (LeadingDigits(word) < count)
    {
        return 0;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(DigitsValue(word, count) & 0xFFFFu));
}

// The index of the first CR or code 26 among the count characters of text,
// or count when there is none; it reads up to ViewSlack characters beyond.
// The body is chosen at start-up by what the processor compares at once.
extern int (*const LineEndIn)(const unsigned char* text, int count);
void ReadRestInFull(TextFile& file, LineView& line);
void SkipLineInFull(TextFile& file);
int PositionInFull(TextView text, unsigned char character);
std::int16_t ParseIntValueInFull(TextView text);

} // namespace TextFileDetail

inline void ReadRest(TextFile& file, LineView& line)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Reading && file.position < file.filled)
    {
        const int end = file.position +
                        TextFileDetail::LineEndIn(file.buffer + file.position, file.filled - file.position);
        // In place when the CR and the character after it lie in this block:
        // SkipLine then reads no other block over the text, and it is kept
        // for SkipLine.
        if (end < file.filled - 1 && file.buffer[end] == 13)
        {
            file.lineEnd = end;
            file.nextLine = end + 1 + static_cast<int>(file.buffer[end + 1] == 10);
            const int length = end - file.position < MaxStringLength ? end - file.position : MaxStringLength;
            line.text = {file.buffer + file.position, length};
            file.position += length;
            return;
        }
    }
    TextFileDetail::ReadRestInFull(file, line);
}

inline void SkipLine(TextFile& file)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Reading && file.position <= file.lineEnd)
    {
        file.position = file.nextLine;
        return;
    }
    TextFileDetail::SkipLineInFull(file);
}

inline int PositionIn(TextView text, unsigned char character)
{
#if defined(__SSE2__)
    // Most characters looked for stand among the first sixteen.
    static_assert(ViewSlack >= 16);
    unsigned alike = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.first)),
                                         _mm_set1_epi8(static_cast<char>(character)))));
    if (text.length < 16)
    {
        alike &= (1u << text.length) - 1;
    }
    if (alike != 0)
    {
        return std::countr_zero(alike) + 1;
    }
    if (text.length <= 16)
    {
        return 0;
    }
#endif
    return TextFileDetail::PositionInFull(text, character);
}

inline std::int16_t ParseIntValue(TextView text)
{
    if (text.length > 0 && static_cast<unsigned>(text.first[0] - '1') <= 8)
    {
        // Up to eight characters from a digit 1 to 9 on are a number only
        // when all are digits; eleven or more are either not all digits or
        // beyond 2147483647, and both fail.
        if (text.length <= 8)
        {
            static_assert(ViewSlack >= 8);
            return TextFileDetail::ShortNumberValue(text.first, text.length);
        }
        if (text.length > 10)
        {
            return 0;
        }
    }
    return TextFileDetail::ParseIntValueInFull(text);
}
