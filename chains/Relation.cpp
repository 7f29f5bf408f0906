#include "Relation.h"

LineView relationLine;
unsigned char highLetter;
unsigned char lowLetter;
RelationNumber highNumber;
RelationNumber lowNumber;

namespace
{

// The characters from position first to position last of the line, or the
// empty text when last is below first.
TextView Slice(const TextView& line, int first, int last)
{
    // An empty part forms no position: first can lie past the line.
    if (last < first)
    {
        return {line.first, 0};
    }
    return {line.first + first - 1, last - first + 1};
}

} // namespace

void ParseRelation()
{
    const TextView line = relationLine.text;
    const int length = line.length;
    // The first blank, or 0 when the line holds none.
    const int p = PositionIn(line, ' ');
    const unsigned char first = length >= 1 ? line.first[0] : 0;
    const unsigned char second = p + 1 <= length ? line.first[p] : 0;
    const TextView firstText = Slice(line, 2, p - 1);
    const TextView secondText = Slice(line, p + 2, length);
    // The values are converted where main asks for them.
    if (second < first)
    {
        highLetter = first;
        highNumber.SetText(firstText);
        lowLetter = second;
        lowNumber.SetText(secondText);
    }
    else
    {
        highLetter = second;
        highNumber.SetText(secondText);
        lowLetter = first;
        lowNumber.SetText(firstText);
    }
}
