#include "common/Strings.h"

#include "common/NumberGrammar.h"
#include "common/Probe.h"

#include <cstring>

using TextFileDetail::ConvertNumber;

namespace
{

// The one separator that ParseInt passes over.
constexpr unsigned char Blank = 32;

// How many of the first count characters of text are the character, from the
// first on, by the run's kernel.
inline int RunLength(const unsigned char* text, int count, unsigned char character)
{
    return TextFileDetail::RunLengthWith(ActiveKernel(), text, count, character);
}

bool IsNonZeroDigit(unsigned char character)
{
    return static_cast<unsigned>(character - '1') <= 8;
}

// The value that the number grammar gives for count characters from a digit
// 1 to 9 on, or 0 where it fails; ViewSlack characters after them are read.
std::int16_t ValueFromDigit(const unsigned char* text, int count)
{
    // Eleven characters or more are either not all digits or beyond
    // 2147483647: both fail.
    if (count > 10)
    {
        return 0;
    }
    if (count > 8)
    {
        std::int16_t value = 0;
        int stop = 0;
        return ConvertNumber(text, count, value, stop) ? value : 0;
    }
    return TextFileDetail::ShortNumberValue(text, count);
}

} // namespace

std::int16_t ParseInt(const CountedString& text, std::int16_t& errorPos)
{
    int start = 1;
    start += RunLength(text.chars + start, text.length - start + 1, Blank);
    std::int16_t value = 0;
    int stop = 0;
    if (!ConvertNumber(text.chars + start, text.length - start + 1, value, stop))
    {
        errorPos = static_cast<std::int16_t>(start + stop);
        return 0;
    }
    errorPos = 0;
    return value;
}

int TextFileDetail::PositionInPlain(TextView text, unsigned char character)
{
    const void* const found = std::memchr(text.first, character, static_cast<size_t>(text.length));
    return found != nullptr ? static_cast<int>(static_cast<const unsigned char*>(found) - text.first) + 1 : 0;
}

std::int16_t TextFileDetail::ParseIntValueInFull(TextView text)
{
    if (text.length > 0 && IsNonZeroDigit(*text.first))
    {
        return ValueFromDigit(text.first, text.length);
    }
    const unsigned char* next = text.first;
    int left = text.length;
    const int blanks = RunLength(next, left, Blank);
    next += blanks;
    left -= blanks;
    // A sign or a $ takes the whole grammar; every failure gives 0.
    if (left == 0 || *next == '+' || *next == '-' || *next == '$')
    {
        std::int16_t value = 0;
        int stop = 0;
        return ConvertNumber(next, left, value, stop) ? value : 0;
    }
    const int zeros = RunLength(next, left, '0');
    next += zeros;
    left -= zeros;
    if (left == 0 || !IsNonZeroDigit(*next))
    {
        return 0;
    }
    return ValueFromDigit(next, left);
}

void AppendChar(CountedString& text, char character)
{
    if (text.length < MaxStringLength)
    {
        text.chars[++text.length] = static_cast<unsigned char>(character);
    }
}

int CharacterRun(const unsigned char* text, int count, unsigned char character)
{
    return RunLength(text, count, character);
}
