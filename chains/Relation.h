// The relation line of chains and its split into two class letters and
// their numbers.
#pragma once

#include "common/TextFile.h"

#include <cstdint>

// A number text of the relation line, converted as ParseInt converts it each
// time its value is asked for: the numbers of most lines change no table, so
// most are never converted, and the conversion is pure, so that a number
// that main asks for again is converted once. The text stays valid as long as
// relationLine's does.
struct RelationNumber
{
    TextView text;

    void SetText(TextView numberText)
    {
        text = numberText;
    }

    operator std::int16_t() const
    {
        return ParseIntValue(text);
    }
};

// The relation line being handled, as ReadRest gives it.
extern LineView relationLine;
// The two class letters of the line, the one with the higher code in
// highLetter, and the numbers that belong to them.
extern unsigned char highLetter;
extern unsigned char lowLetter;
extern RelationNumber highNumber;
extern RelationNumber lowNumber;

namespace RelationDetail
{

// The characters from position first to position last of the line, or the
// empty text when last is below first.
inline TextView Slice(const TextView& line, int first, int last)
{
    // An empty part forms no position: first can lie past the line.
    if (last < first)
    {
        return {line.first, 0};
    }
    return {line.first + first - 1, last - first + 1};
}

} // namespace RelationDetail

// Splits relationLine at its first blank. The letter after that blank is the
// second item's letter, and everything after it is its number text; a number
// text that is not wholly a number gives 0. A letter missing because the line
// ends first is code 0, which names no class, so the line has no effect.
// Inline, since chains calls it for every line.
inline void ParseRelation()
{
    const TextView line = relationLine.text;
    const int length = line.length;
    // The first blank, or 0 when the line holds none.
    const int p = PositionIn(line, ' ');
    const unsigned char first = length >= 1 ? line.first[0] : 0;
    const unsigned char second = p + 1 <= length ? line.first[p] : 0;
    const TextView firstText = RelationDetail::Slice(line, 2, p - 1);
    const TextView secondText = RelationDetail::Slice(line, p + 2, length);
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
