// Whole runs of chains: every line names a C item, a B item and an A item by
// positive numbers within the tables, the C items ascending; a failure comes
// only from a header or count token, before output.txt is created.
// A second run of the same input with one file-service call failing ends
// with that failure (CheckUnderFault).
#include "LineNumbers.h"
#include "ProgramRun.h"

#define main ChainsMain
#include "chains/chains.cpp"
#undef main

#include <algorithm>
#include <cstdint>

namespace
{

void ResetGlobals()
{
    file = TextFile{};
    countA = countB = countC = relationCount = 0;
    std::fill(std::begin(aOfB), std::end(aOfB), 0);
    std::fill(std::begin(bOfC), std::end(bOfC), 0);
    relationLine = LineView{};
    highLetter = lowLetter = 0;
    highNumber = lowNumber = RelationNumber{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ProgramRun run = CheckedRun(ChainsMain, ResetGlobals, data, size);
    if (run.exitCode != 0)
    {
        if (run.exitCode != 106 || run.outputCreated)
        {
            Violation("chains fails only on a header or count token, before output.txt");
        }
        return 0;
    }
    long previousC = 0;
    for (const std::string& line : OutputLines(run.output))
    {
        const std::vector<long> numbers = LineNumbers(line, {"C", " B", " A"});
        if (numbers.size() != 3 || numbers[0] <= previousC || numbers[0] > MaxItems || numbers[1] < 1 ||
            numbers[1] > MaxItems || numbers[2] < 1 || numbers[2] > 32767)
        {
            Violation("chains wrote '" + line + "'");
        }
        previousC = numbers[0];
    }
    return 0;
}
