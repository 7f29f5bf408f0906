#include "chains/ChainTables.h"
#include "chains/Relation.h"
#include "common/TextFile.h"

#include <cstdint>

// The table size is ChainTables.h's, shared with the input checker.

TextFile file;
std::int16_t countA;
std::int16_t countB;
std::int16_t countC;
std::int16_t relationCount;
// Static storage starts at 0, so entries above the header's counts read as
// nothing recorded.
std::int16_t aOfB[MaxChainItems + 1];
std::int16_t bOfC[MaxChainItems + 1];

// Reads relations between A, B and C items from input.txt and writes each C
// item's chain through its first B item and that item's first A item to
// output.txt, leaving out C items related directly to an A item.
int main()
{
    // Pass 1: the B-A relations.
    OpenRead(file, "input.txt");
    CheckIO();
    countA = ReadInt(file);
    countB = ReadInt(file);
    countC = ReadInt(file);
    SkipLine(file);
    // More items than the tables hold are refused before output.txt is touched.
    if (countB > MaxChainItems || countC > MaxChainItems)
    {
        RefuseInput();
    }
    CheckIO();
    for (std::int16_t b = 1; b <= countB; ++b)
    {
        aOfB[b] = 0;
    }
    relationCount = ReadInt(file);
    SkipLine(file);
    CheckIO();
    for (int i = 1; i <= relationCount; ++i)
    {
        ReadRest(file, relationLine);
        SkipLine(file);
        CheckIO();
        ParseRelation();
        // A number outside the table names no item, so its line has no effect.
        if (highLetter == 'B' && lowLetter == 'A' && highNumber >= 1 && highNumber <= MaxChainItems &&
            aOfB[highNumber] == 0)
        {
            aOfB[highNumber] = lowNumber;
        }
    }

    // Pass 2: the C-A and C-B relations, read again from the first character.
    OpenRead(file, "input.txt");
    CheckIO();
    countA = ReadInt(file);
    countB = ReadInt(file);
    countC = ReadInt(file);
    SkipLine(file);
    if (countB > MaxChainItems || countC > MaxChainItems)
    {
        RefuseInput();
    }
    CheckIO();
    for (std::int16_t c = 1; c <= countC; ++c)
    {
        bOfC[c] = 0;
    }
    relationCount = ReadInt(file);
    SkipLine(file);
    CheckIO();
    for (int i = 1; i <= relationCount; ++i)
    {
        ReadRest(file, relationLine);
        SkipLine(file);
        CheckIO();
        ParseRelation();
        if (highLetter == 'C' && lowLetter == 'A' && highNumber >= 1 && highNumber <= MaxChainItems)
        {
            bOfC[highNumber] = -1;
        }
        if (highLetter == 'C' && lowLetter == 'B' && highNumber >= 1 && highNumber <= MaxChainItems &&
            bOfC[highNumber] == 0)
        {
            bOfC[highNumber] = lowNumber;
        }
    }
    CloseFile(file);
    CheckIO();

    OpenWrite(file, "output.txt");
    CheckIO();
    for (std::int16_t c = 1; c <= countC; ++c)
    {
        // A recorded B number above the table names no B item.
        if (bOfC[c] > 0 && bOfC[c] <= MaxChainItems && aOfB[bOfC[c]] > 0)
        {
            WriteChar(file, 'C');
            WriteInt(file, c);
            WriteText(file, " B");
            WriteInt(file, bOfC[c]);
            WriteText(file, " A");
            WriteInt(file, aOfB[bOfC[c]]);
            EndLine(file);
            CheckIO();
        }
    }
    CloseFile(file);
    CheckIO();
    return 0;
}
