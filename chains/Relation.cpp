#include "Relation.h"

#include <cstring>

CountedString relationLine;
unsigned char highLetter;
unsigned char lowLetter;
std::int16_t highNumber;
std::int16_t lowNumber;

namespace
{

// The characters from position first to position last of the line, or the
// empty text when last is below first.
void CopyPart(int first, int last, CountedString& part)
{
    part.length = 0;
    // An empty part forms no position: first can lie past the line's table.
    if (last >= first)
    {
        part.length = last - first + 1;
        std::memcpy(part.chars + 1, relationLine.chars + first, static_cast<std::size_t>(part.length));
    }
}

CountedString firstText;
CountedString secondText;

} // namespace

void ParseRelation()
{
    const int length = relationLine.length;
    // The first blank, or 0 when the line holds none.
    const void* blank = std::memchr(relationLine.chars + 1, ' ', static_cast<std::size_t>(length));
    const int p = blank != nullptr
                      ? static_cast<int>(static_cast<const unsigned char*>(blank) - relationLine.chars)
                      : 0;
    // Positions past the end of the line hold what an earlier line left there.
    const unsigned char first = length >= 1 ? relationLine.chars[1] : 0;
    const unsigned char second = p + 1 <= length ? relationLine.chars[p + 1] : 0;
    CopyPart(2, p - 1, firstText);
    CopyPart(p + 2, length, secondText);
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
