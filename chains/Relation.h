// The relation line of chains and its split into two class letters and
// their numbers.
#pragma once

#include "common/TextFile.h"

#include <cstdint>

// A number text of the relation line and the value that ParseInt gives for
// it, converted the first time the value is asked for: the numbers of most
// lines change no table, so most are never converted. The text stays
// valid as long as relationLine's does.
struct RelationNumber
{
    TextView text;
    mutable std::int16_t value;
    mutable bool converted;

    void SetText(TextView numberText)
    {
        text = numberText;
        converted = false;
    }

    operator std::int16_t() const
    {
        if (!converted)
        {
            value = ParseIntValue(text);
            converted = true;
        }
        return value;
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

// Splits relationLine at its first blank. The letter after that blank is the
// second item's letter, and everything after it is its number text; a number
// text that is not wholly a number gives 0. A letter missing because the line
// ends first is code 0, which names no class, so the line has no effect.
void ParseRelation();
