// What toroman and fromroman read from input.txt and in what order, beside
// their mains, for whoever else reads a file as they do: the input checker.
// Reads is its way through the layer (Open, Int, Skip, Line for ReadRest
// and SkipLine), each false where the program stops. The agreement test
// holds it to the programs.
#pragma once

#include "common/TextFile.h"

#include <cstdint>

enum class NumeralsField
{
    Number,
    NumeralLine,
};

// toroman: the first number of the file, and its line skipped; false where
// toroman stops first.
template <typename Reads> bool ReadToRomanInput(Reads& reads, std::int16_t& n)
{
    return reads.Open() && reads.Int(n, NumeralsField::Number, 0, 0) && reads.Skip();
}

// fromroman: the first line, as one text; false where fromroman stops first.
template <typename Reads> bool ReadFromRomanInput(Reads& reads, CountedString& numeral)
{
    return reads.Open() && reads.Line(numeral, NumeralsField::NumeralLine, 0, 0);
}
