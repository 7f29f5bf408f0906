// What chains reads from input.txt and in what order, beside chains.cpp for
// whoever else reads a file as chains does: the input checker and the
// picture. Reads is either's way through the layer (Open, Int, Skip, Line
// for ReadRest and SkipLine, AtTextEnd), each false where chains stops; the
// other calls tell it what was read. The agreement test holds both to chains.
#pragma once

#include "chains/ChainTables.h"
#include "chains/Relation.h"

#include <cstdint>

enum class ChainsField
{
    CountA,
    CountB,
    CountC,
    RelationCount,
    RelationLine,
};

// Both passes of chains read the same operations from the first character,
// so one pass meets everything that either meets. Each relation line is
// split by chains' own ParseRelation: Relation finds it in relationLine,
// highLetter, lowLetter, highNumber and lowNumber.
template <typename Reads> void ReadChainsInput(Reads& reads)
{
    std::int16_t countA = 0;
    std::int16_t countB = 0;
    std::int16_t countC = 0;
    std::int16_t relationCount = 0;
    if (!reads.Open() || !reads.Int(countA, ChainsField::CountA, 0, 0) ||
        !reads.Int(countB, ChainsField::CountB, 0, 0) || !reads.Int(countC, ChainsField::CountC, 0, 0) ||
        !reads.Skip())
    {
        return;
    }
    if (countB > MaxChainItems || countC > MaxChainItems)
    {
        reads.Refused(countB, countC);
        return;
    }
    reads.Header(countA, countB, countC);
    if (!reads.Int(relationCount, ChainsField::RelationCount, 0, 0) || !reads.Skip())
    {
        return;
    }
    reads.RelationCount(relationCount);
    for (int i = 1; i <= relationCount; ++i)
    {
        // Past the end every line reads empty and names no item.
        if (reads.AtTextEnd())
        {
            reads.TextEnds(i, relationCount);
            return;
        }
        if (!reads.Line(relationLine, ChainsField::RelationLine, i, relationCount))
        {
            return;
        }
        ParseRelation();
        reads.Relation(countC);
    }
    reads.Finished(relationCount);
}
