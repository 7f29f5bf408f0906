// What rects and axisrects read from input.txt and in what order, as
// ReadPoints reads it, for whoever else reads a file as they do: the input
// checker and the picture. Reads is either's way through the layer (Open,
// Int, Skip), each false where the program stops; the other calls tell it
// what was read. The agreement test holds both to the programs.
#pragma once

#include "rectangles/Points.h"

#include <cstdint>

enum class PointsField
{
    Count,
    X,
    Y,
};

// The count line, then one line of x and y for each point.
template <typename Reads> void ReadPointsInput(Reads& reads)
{
    std::int16_t count = 0;
    if (!reads.Open() || !reads.Int(count, PointsField::Count, 0, 0) || !reads.Skip())
    {
        return;
    }
    if (count > MaxPoints)
    {
        reads.Refused(count);
        return;
    }
    reads.Count(count);
    for (std::int16_t i = 1; i <= count; ++i)
    {
        PointRec point{0, 0, i};
        if (!reads.Int(point.x, PointsField::X, i, count))
        {
            return;
        }
        reads.X();
        if (!reads.Int(point.y, PointsField::Y, i, count) || !reads.Skip())
        {
            return;
        }
        reads.Point(point);
    }
    reads.Finished(count);
}
