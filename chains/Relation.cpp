#include "Relation.h"

CountedString relationLine;
unsigned char highLetter;
unsigned char lowLetter;
std::int16_t highNumber;
std::int16_t lowNumber;

void ParseRelation()
{
    const int length = relationLine.length;
    // The first blank, or 0 when the line holds none.
    int p = 1;
    while (p <= length && relationLine.chars[p] != ' ')
    {
        ++p;
    }
    if (p > length)
    {
        p = 0;
    }
    // Positions past the end of the line hold what an earlier line left there.
    const unsigned char first = length >= 1 ? relationLine.chars[1] : 0;
    const unsigned char second = p + 1 <= length ? relationLine.chars[p + 1] : 0;
    CountedString firstText{};
    for (int i = 2; i <= p - 1; ++i)
    {
        AppendChar(firstText, static_cast<char>(relationLine.chars[i]));
    }
    CountedString secondText{};
    for (int i = p + 2; i <= length; ++i)
    {
        AppendChar(secondText, static_cast<char>(relationLine.chars[i]));
    }
    // Where the number text stops being a number does not matter here.
    std::int16_t errorPos = 0;
    if (second < first)
    {
        highLetter = first;
        highNumber = ParseInt(firstText, errorPos);
        lowLetter = second;
        lowNumber = ParseInt(secondText, errorPos);
    }
    else
    {
        highLetter = second;
        highNumber = ParseInt(secondText, errorPos);
        lowLetter = first;
        lowNumber = ParseInt(firstText, errorPos);
    }
}
