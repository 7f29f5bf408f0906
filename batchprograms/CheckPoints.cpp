// The check of rects and axisrects, which read their points alike, held to
// the point table's own size.
#include "batchprograms/Reader.h"

#include "rectangles/Points.h"

// Reads a point count and then an x and a y for each point, and warns where a pair is split
// between lines. The values of x and y are not compared with anything here; what matters is where
// their tokens stand. A failed Reader call or a count above MaxPoints ends the check before the
// tail is looked at.
void CheckPoints(Reader& reader)
{
    const char* const program = reader.program;
    std::int16_t count = 0;
    if (!reader.Open() || !reader.Int(count, Words("the point count")) || !reader.Skip())
    {
        return;
    }
    if (count > MaxPoints)
    {
        reader.Error(reader.tokenStart, "the point count is " + Number(count) + ", above the " +
                                            Number(MaxPoints) + " points that " + program +
                                            " holds: it stops with error 106");
        return;
    }
    if (count <= 0 && !reader.atEnd)
    {
        reader.Warn(reader.tokenStart, "the point count is " + Number(count) + ": no point is read");
    }
    for (std::int16_t i = 1; i <= count; ++i)
    {
        std::int16_t x = 0;
        std::int16_t y = 0;
        if (!reader.Int(x, [&] { return "the x of " + Of("point", i, count); }))
        {
            return;
        }
        // Kept now, because reading y moves tokenStart.
        const std::size_t xStart = reader.tokenStart;
        const bool xAtEnd = reader.atEnd;
        if (!reader.Int(y, [&] { return "the y of " + Of("point", i, count); }) || !reader.Skip())
        {
            return;
        }
        // With "3" on one line and "4 5" on the next, y reads 4 and Skip has dropped the 5, so the
        // next point starts after that line.
        if (!xAtEnd && !reader.atEnd && CrossesLineEnd(reader.text, xStart, reader.tokenStart) &&
            !reader.Repeated(Repeat::PointAcrossLines))
        {
            reader.Warn(reader.tokenStart,
                        "the y of point " + Number(i) +
                            " is read from the line after its x: a point line needs two numbers",
                        Repeat::PointAcrossLines);
        }
    }
    reader.Tail("the point count is " + Number(count));
}
