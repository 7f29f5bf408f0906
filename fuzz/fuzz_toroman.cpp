// Whole runs of toroman: the numeral it writes is the numeral of a positive
// number, and that number is the input's first token where that token is a
// plain decimal number.
// A second run of the same input with one file-service call failing ends
// with that failure (CheckUnderFault).
#include "ProgramRun.h"
#include "roman/Numerals.h"

#define main ToromanMain
#include "roman/toroman.cpp"
#undef main

#include <cstdint>
#include <string>

namespace
{

void ResetGlobals()
{
    file = TextFile{};
    n = 0;
    numeral = CountedString{};
}

// The first token of the input as a plain decimal number of at most four
// digits, or -1 when it is anything else.
int FirstPlainNumber(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    while (at < size && data[at] <= ' ' && data[at] != 26)
    {
        ++at;
    }
    int value = 0;
    int digits = 0;
    while (at < size && data[at] > ' ' && data[at] != 26)
    {
        if (data[at] < '0' || data[at] > '9' || ++digits > 4)
        {
            return -1;
        }
        value = value * 10 + (data[at] - '0');
        ++at;
    }
    return digits == 0 ? 0 : value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ProgramRun run = CheckedRun(ToromanMain, ResetGlobals, data, size);
    if (run.exitCode != 0)
    {
        if (run.exitCode != 106 || run.outputCreated)
        {
            Violation("toroman fails only on a bad token, before output.txt");
        }
        return 0;
    }
    CountedString letters{};
    for (std::size_t at = 0; at + 2 < run.output.size(); ++at)
    {
        AppendChar(letters, run.output[at]);
    }
    const std::int16_t value = letters.length == 0 ? 0 : FromRoman(letters);
    CountedString again{};
    ToRoman(value, again);
    if (run.output.size() < 2 || again.length != letters.length ||
        std::string(run.output, 0, run.output.size() - 2) !=
            std::string(reinterpret_cast<const char*>(again.chars + 1),
                        static_cast<std::size_t>(again.length)))
    {
        Violation("the numeral does not read back: " + run.output);
    }
    const int expected = FirstPlainNumber(data, size);
    if (expected >= 0 && value != expected)
    {
        Violation("toroman wrote " + run.output + " for " + std::to_string(expected));
    }
    return 0;
}
