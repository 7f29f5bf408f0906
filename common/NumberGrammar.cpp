/*
 * Turns the text of a number into its value one character at a time, reporting where it stopped if
 * the text breaks the rule. ConvertNumber leaves all parsing to ConvertWholeNumber and keeps the
 * low 16 bits of its result.
 */
#include "common/NumberGrammar.h"

namespace
{

int HexDigit(unsigned char character)
{
    if (character >= '0' && character <= '9')
    {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F')
    {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f')
    {
        return character - 'a' + 10;
    }
    return -1;
}

} // namespace

// One character at a time, on purpose: this is the oracle of the fast paths.
bool TextFileDetail::ConvertWholeNumber(const unsigned char* text, int length, long long& whole, int& stop)
{
    int index = 0;
    bool negative = false;
    if (index < length && (text[index] == '+' || text[index] == '-'))
    {
        negative = text[index] == '-';
        ++index;
    }
    const bool hexadecimal = index < length && text[index] == '$';
    if (hexadecimal)
    {
        ++index;
    }
    // Empty text, a lone sign or a lone $ ends here, with no digit found.
    if (index == length)
    {
        stop = length;
        return false;
    }
    // Leading zeros leave the magnitude at 0 and can make nothing fail.
    std::uint32_t magnitude = 0;
    for (; index < length; ++index)
    {
        if (hexadecimal)
        {
            const int digit = HexDigit(text[index]);
            // Above 0FFFFFFF another digit would overflow 32 bits: $100000000 stops at index 9,
            // its ninth digit.
            if (digit < 0 || magnitude > 0x0FFFFFFFu)
            {
                stop = index;
                return false;
            }
            magnitude = magnitude * 16 + static_cast<std::uint32_t>(digit);
        }
        else
        {
            // The limit ignores the sign, so -2147483648 fails at its last digit just as
            // 2147483648 does.
            const int digit = text[index] - '0';
            // Beyond 2147483647 the conversion fails.
            if (digit < 0 || digit > 9 || magnitude > 214748364u || (magnitude == 214748364u && digit > 7))
            {
                stop = index;
                return false;
            }
            magnitude = magnitude * 10 + static_cast<std::uint32_t>(digit);
        }
    }
    // Widened before negation, because a hexadecimal magnitude can reach FFFFFFFF.
    whole = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

bool TextFileDetail::ConvertNumber(const unsigned char* text, int length, std::int16_t& value, int& stop)
{
    long long whole = 0;
    if (!ConvertWholeNumber(text, length, whole, stop))
    {
        return false;
    }
    // Wraps instead of failing: 40000 becomes -25536, and $FFFF becomes -1. On failure value is
    // left as it was.
    value = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<unsigned long long>(whole) & 0xFFFFu));
    return true;
}
