// What toroman and fromroman read from input.txt and in what order, beside
// their mains, for whoever else reads a file as they do: the input checker.
// Reads is its way through the layer (Open, Int, Skip, Line for ReadRest
// and SkipLine), each false where the program stops; the last call tells it
// what was read. The agreement test holds it to the programs.
#pragma once

#include "common/TextFile.h"

#include <cstdint>

enum class NumeralsField
{
    Number,
    NumeralLine,
};

// toroman: the first number of the file, and its line skipped.
template <typename Reads> void ReadToRomanInput(Reads& reads)
{
    std::int16_t n = 0;
    if (!reads.Open() || !reads.Int(n, NumeralsField::Number, 0, 0) || !reads.Skip())
    {
        return;
    }
    reads.NumberRead(n);
}

// fromroman: the first line, as one text.
template <typename Reads> void ReadFromRomanInput(Reads& reads)
{
    CountedString numeral;
    if (!reads.Open() || !reads.Line(numeral, NumeralsField::NumeralLine, 0, 0))
    {
        return;
    }
    reads.NumeralRead(numeral);
}
