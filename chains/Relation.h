// The relation line of chains and its split into two class letters and
// their numbers.
#pragma once

#include "common/TextFile.h"

#include <cstdint>

// The relation line being handled, as ReadRest gives it.
extern CountedString relationLine;
// The two class letters of the line, the one with the higher code in
// highLetter, and the numbers that belong to them.
extern unsigned char highLetter;
extern unsigned char lowLetter;
extern std::int16_t highNumber;
extern std::int16_t lowNumber;

// Splits relationLine at its first blank. The letter after that blank is the
// second item's letter, and everything after it is its number text; a number
// text that is not wholly a number gives 0. A letter missing because the line
// ends first is code 0, which names no class, so the line has no effect.
void ParseRelation();
