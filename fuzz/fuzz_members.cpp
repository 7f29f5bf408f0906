// Whole runs of members: every line names an item within the table, in
// ascending order, a positive sum, and members within the table; output.txt
// is created first, so it exists after every run.
// A second run of the same input with one file-service call failing ends
// with that failure (CheckUnderFault).
#include "LineNumbers.h"
#include "ProgramRun.h"

#define main MembersMain
#include "members/members.cpp"
#undef main

#include <algorithm>
#include <cstdint>

namespace
{

void ResetGlobals()
{
    input = TextFile{};
    output = TextFile{};
    itemCount = memberCount = kindSum = 0;
    std::fill(std::begin(kindOf), std::end(kindOf), 0);
    std::fill(std::begin(memberList), std::end(memberList), 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ProgramRun run = CheckedRun(MembersMain, ResetGlobals, data, size);
    if (!run.outputCreated)
    {
        Violation("members ended without creating output.txt");
    }
    if (run.exitCode != 0)
    {
        if (run.exitCode != 106)
        {
            Violation("members fails only on a bad or refused token");
        }
        return 0;
    }
    long previousItem = 0;
    for (const std::string& line : OutputLines(run.output))
    {
        const std::vector<long> numbers = LineNumbers(line, {"", " "});
        if (numbers.size() < 2 || numbers[0] <= previousItem || numbers[0] > MaxMemberItems ||
            numbers[1] < 1 || numbers.size() - 2 > static_cast<std::size_t>(MaxMembers))
        {
            Violation("members wrote '" + line + "'");
        }
        for (std::size_t at = 2; at < numbers.size(); ++at)
        {
            if (numbers[at] < 1 || numbers[at] > MaxMemberItems)
            {
                Violation("members listed a member outside the table: '" + line + "'");
            }
        }
        previousItem = numbers[0];
    }
    return 0;
}
