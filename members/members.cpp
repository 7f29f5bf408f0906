#include "common/TextFile.h"
#include "members/MemberTables.h"

#include <cstdint>

// The table sizes are MemberTables.h's, shared with the input checker.

TextFile input;
TextFile output;
std::int16_t itemCount;
// Entries 1 to itemCount hold the kinds read by the first pass.
std::int16_t kindOf[MaxMemberItems + 1];
std::int16_t memberCount;
std::int16_t memberList[MaxMembers + 1];
std::int16_t kindSum;

// Reads items and their member lists from input.txt and writes, for each item
// whose members' kinds add up to more than 0, that sum and its members of kind 1
// to output.txt.
int main()
{
    OpenWrite(output, "output.txt");
    CheckIO();
    OpenRead(input, "input.txt");
    CheckIO();
    itemCount = ReadInt(input);
    // More items than kindOf holds are refused, not read past its end.
    if (itemCount > MaxMemberItems)
    {
        RefuseInput();
    }
    SkipLine(input);
    CheckIO();
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        kindOf[i] = ReadInt(input);
        SkipLine(input);
        CheckIO();
    }

    // Reopening without a close starts again at the first character.
    OpenRead(input, "input.txt");
    CheckIO();
    SkipLine(input);
    CheckIO();
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        if (kindOf[i] == 1)
        {
            SkipLine(input);
            CheckIO();
        }
        else
        {
            // The kind again, already known.
            ReadInt(input);
            memberCount = ReadInt(input);
            // More members than memberList holds are refused, not stored past its end.
            if (memberCount > MaxMembers)
            {
                RefuseInput();
            }
            CheckIO();
            for (std::int16_t j = 1; j <= memberCount; ++j)
            {
                memberList[j] = ReadInt(input);
                CheckIO();
            }
            SkipLine(input);
            CheckIO();

            // A member that names no item read by the first pass counts as kind 0,
            // the kind of an item whose line is missing.
            kindSum = 0;
            for (std::int16_t j = 1; j <= memberCount; ++j)
            {
                const std::int16_t member = memberList[j];
                const std::int16_t kind = (member >= 1 && member <= itemCount) ? kindOf[member] : 0;
                kindSum = static_cast<std::int16_t>(kindSum + kind);
            }
            if (kindSum > 0)
            {
                WriteInt(output, i);
                WriteChar(output, ' ');
                WriteInt(output, kindSum);
                CheckIO();
                for (std::int16_t j = 1; j <= memberCount; ++j)
                {
                    const std::int16_t member = memberList[j];
                    if (member >= 1 && member <= itemCount && kindOf[member] == 1)
                    {
                        WriteChar(output, ' ');
                        WriteInt(output, member);
                        CheckIO();
                    }
                }
                EndLine(output);
                CheckIO();
            }
        }
    }

    CloseFile(input);
    CheckIO();
    // A failed write can surface only at close.
    CloseFile(output);
    CheckIO();
    return 0;
}
