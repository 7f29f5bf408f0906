/*
 * Checks ToRoman and FromRoman against fixed tables, then against each other over every positive
 * 16-bit value. Small helpers convert between std::string and CountedString, so the tables hold
 * plain strings. A refusal shows only as a pending error beside a result of 0, so the FromRoman
 * tests clear that error before each call and inspect it after.
 */
#include "roman/Numerals.h"

#include "common/Probe.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

CountedString Text(const std::string& text)
{
    CountedString result{};
    for (char character : text)
    {
        AppendChar(result, character);
    }
    return result;
}

std::string String(const CountedString& text)
{
    // Characters start at position 1, and the explicit length keeps a zero character from ending
    // the string early.
    return std::string(reinterpret_cast<const char*>(text.chars + 1), static_cast<size_t>(text.length));
}

std::string Repeat(char character, int count)
{
    return std::string(static_cast<size_t>(count), character);
}

// For 490, k drops from M to D, where 490 + 1 falls short of 500 but 490 + 10 reaches it: X is
// written, n becomes 500, and D follows.
TEST(ToRoman, WritesItsOwnSubtractiveForm)
{
    struct Case
    {
        int n;
        std::string numeral;
    };
    const Case cases[] = {
        {1, "I"},         {4, "IV"},
        {8, "VIII"},      {9, "IX"},
        {14, "XIV"},      {19, "XIX"},
        {40, "XL"},       {45, "XLV"},
        {49, "IL"},       {90, "XC"},
        {95, "XCV"},      {99, "IC"},
        {400, "CD"},      {449, "CDIL"},
        {450, "CDL"},     {490, "XD"},
        {495, "XDV"},     {499, "ID"},
        {900, "CM"},      {990, "XM"},
        {999, "IM"},      {1984, "MCMLXXXIV"},
        {1994, "MXMIV"},  {1999, "MIM"},
        {2024, "MMXXIV"}, {3999, "MMMIM"},
        {4000, "MMMM"},   {31888, Repeat('M', 31) + "DCCCLXXXVIII"},
        {0, ""},          {32767, Repeat('M', 32) + "DCCLXVII"},
        {-1, ""},         {-32768, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        // Old content shows that ToRoman resets the length, even for 0 and negatives, where its
        // loop never runs.
        CountedString numeral = Text("left over");
        ToRoman(static_cast<std::int16_t>(c.n), numeral);
        EXPECT_EQ(String(numeral), c.numeral);
    }
}

TEST(FromRoman, AddsAndSubtractsByTheRightNeighbour)
{
    struct Case
    {
        std::string numeral;
        int total;
    };
    const Case cases[] = {
        {"", 0},
        {"I", 1},
        {"IV", 4},
        {"IX", 9},
        {"XIV", 14},
        {"XLV", 45},
        {"IL", 49},
        {"IC", 99},
        {"XCIX", 99},
        {"XD", 490},
        {"IM", 999},
        {"MCMXCIV", 1994},
        {"MXMIV", 1994},
        {"MIM", 1999},
        {"IIII", 4},
        {"VV", 10},
        {"LL", 100},
        {"DD", 1000},
        {"IIV", 5},
        {"IIX", 10},
        {"VX", 5},
        {"IVX", 4},
        {"XIIX", 20},
        {"IXL", 39},
        {"IVXLCDM", 334},
        {"MDCLXVI", 1666},
        {"MMMM", 4000},
        {Repeat('M', 32), 32000},
        {Repeat('M', 33), -32536},
        {Repeat('M', 32) + "DCCLXVII", 32767},
        {Repeat('M', 32) + "DCCLXVIII", -32768},
        {Repeat('M', 255), -7144},
        // Codes 0 to 32 take no part and leave the right neighbour as it was.
        {" X I V \t", 14},
        {"I\nV", 4},
        {std::string("X\0I", 3), 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.numeral);
        ClearPendingError();
        EXPECT_EQ(FromRoman(Text(c.numeral)), c.total);
        EXPECT_EQ(PendingError(), 0);
    }
}

TEST(FromRoman, RefusesEveryOtherCharacter)
{
    for (const std::string numeral : {"xiv", "X1V", "V-", "+I", "MCM.", "\x7f",
                                      "\xff"
                                      "I",
                                      "!"})
    {
        SCOPED_TRACE(numeral);
        ClearPendingError();
        // X1V gives 0 although V was already added; the error code below tells this from an empty
        // numeral.
        EXPECT_EQ(FromRoman(Text(numeral)), 0);
        EXPECT_EQ(PendingError(), 106);
    }
    // The next test expects no pending error and does not clear one itself.
    ClearPendingError();
}

TEST(RomanNumerals, EveryPositiveNumberReadsBack)
{
    // An int counter can pass 32767 and end the loop; a 16-bit one could not.
    for (int n = 1; n <= 32767; ++n)
    {
        CountedString numeral{};
        ToRoman(static_cast<std::int16_t>(n), numeral);
        ASSERT_EQ(FromRoman(numeral), n) << String(numeral);
    }
    EXPECT_EQ(PendingError(), 0);
}

} // namespace
