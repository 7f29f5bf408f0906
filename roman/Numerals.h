// The numeral table shared by toroman and fromroman, and their conversions.
#pragma once

#include "common/TextFile.h"

#include <cstdint>

constexpr int RomanLetterCount = 7;

// Letters and values both sit at positions 1 to 7, from I to M.
struct NumeralTable
{
    CountedString letters;
    std::int16_t values[RomanLetterCount + 1];
};

inline constexpr NumeralTable RomanTable = {
    {RomanLetterCount, {0, 'I', 'V', 'X', 'L', 'C', 'D', 'M'}},
    {0, 1, 5, 10, 50, 100, 500, 1000},
};

// Writes n as a numeral of this system's own subtractive form (99 is IC);
// n of 0 or less gives the empty numeral.
void ToRoman(std::int16_t n, CountedString& numeral);

// Reads the numeral from right to left, subtracting a letter worth less than
// its right neighbour; the total wraps modulo 65536. Codes 0 to 32 are passed
// over; any other character that is not a numeral letter refuses the input
// through RefuseInput and gives 0.
std::int16_t FromRoman(const CountedString& numeral);
