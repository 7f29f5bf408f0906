// Whole runs of fromroman: a first line of numeral letters gives the value
// that a plain right-to-left sum gives; any other character fails the run
// with 106 before output.txt is created.
// A second run of the same input with one file-service call failing ends
// with that failure (CheckUnderFault).
#include "ProgramRun.h"

#define main FromromanMain
#include "roman/fromroman.cpp"
#undef main

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

void ResetGlobals()
{
    file = TextFile{};
    numeral = CountedString{};
    total = 0;
}

int LetterValue(std::uint8_t letter)
{
    switch (letter)
    {
    case 'I':
        return 1;
    case 'V':
        return 5;
    case 'X':
        return 10;
    case 'L':
        return 50;
    case 'C':
        return 100;
    case 'D':
        return 500;
    case 'M':
        return 1000;
    default:
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ProgramRun run = CheckedRun(FromromanMain, ResetGlobals, data, size);

    // The first line: up to its CR, a code 26 or 255 characters.
    std::size_t length = 0;
    while (length < size && length < 255 && data[length] != '\r' && data[length] != 26)
    {
        ++length;
    }
    bool refused = false;
    long sum = 0;
    int previous = 0;
    for (std::size_t at = length; at-- > 0;)
    {
        const int value = LetterValue(data[at]);
        if (value == 0)
        {
            refused = refused || data[at] > ' ';
            continue;
        }
        sum += value < previous ? -value : value;
        previous = value;
    }
    if (refused)
    {
        if (run.exitCode != 106 || run.outputCreated)
        {
            Violation("a character outside the numeral letters is not refused before output.txt");
        }
        return 0;
    }
    const std::int16_t expected = static_cast<std::int16_t>(sum);
    if (run.exitCode != 0 || run.output != std::to_string(expected) + "\r\n")
    {
        Violation("fromroman wrote " + run.output + " instead of " + std::to_string(expected));
    }
    return 0;
}
