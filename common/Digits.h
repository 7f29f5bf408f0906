// Decimal digits many at a time, read from and written to words of eight
// characters, the first in the lowest byte. Pure arithmetic: no file and no
// pending error. Each agrees with the number grammar where both apply, and
// the layer's tests hold it to that.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace TextFileDetail
{

// Characters are read and stored as words, the first in the lowest byte.
static_assert(std::endian::native == std::endian::little);

// The number of characters 0 to 9 at the start of the eight characters in
// word.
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
// zero bytes after the last, and their number in count.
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
