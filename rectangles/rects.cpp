#include "common/TextFile.h"
#include "rectangles/Points.h"

#include <bit>
#include <cstdint>

TextFile file;
PointTable table;
PointIndex pointIndex;
PointLanes lanes;

// Reads labelled points from input.txt and writes to output.txt the labels of
// every four that are the corners of a rectangle, whatever its orientation.
int main()
{
    ReadPoints(file, table);
    SortPoints(table);
    IndexPoints(table, pointIndex);
    FillLanes(table, lanes);
    OpenWrite(file, "output.txt");
    CheckIO();
    // A rectangle is found once: from its first corner in sorted order, its two
    // neighbours in sorted order, and the opposite corner after them.
    for (std::int16_t i = 1; i <= table.count; ++i)
    {
        const PointRec& a = table.points[i];
        for (std::int16_t j = static_cast<std::int16_t>(i + 1); j <= table.count; ++j)
        {
            const PointRec& b = table.points[j];
            // Coordinate differences reach 65535, so the products need more than 32 bits.
            const std::int64_t dx = b.x - a.x;
            const std::int64_t dy = b.y - a.y;
            // P + Q is the dot product of c - a and b - a, that is c.x dx + c.y dy - level:
            // the part that does not depend on k is formed once.
            const std::int64_t level = a.x * dx + a.y * dy;
            // Modulo 65536 the sum is 0 wherever it is 0 in full, so k runs only over the
            // third corners that pass the test in 16 bits, a group at a time, and those
            // are tested in full. Points whose coordinates are all multiples of 256 pass
            // every third corner: every product is then 0 modulo 65536.
            for (int first = j + 1; first <= table.count; first += LaneGroup)
            {
                for (std::uint32_t candidates = PerpendicularCandidates(
                         lanes, first, table.count, static_cast<std::uint16_t>(dx),
                         static_cast<std::uint16_t>(dy), static_cast<std::uint16_t>(level));
                     candidates != 0; candidates &= candidates - 1)
                {
                    const auto k = static_cast<std::int16_t>(first + std::countr_zero(candidates));
                    const PointRec& c = table.points[k];
                    // A zero dot product: the sides to b and c are perpendicular, or one has length 0.
                    if (c.x * dx + c.y * dy - level == 0)
                    {
                        const std::int32_t x4 = b.x + c.x - a.x;
                        const std::int32_t y4 = b.y + c.y - a.y;
                        // A corner beyond the 16-bit range is in no table.
                        std::int16_t r = 0;
                        if (x4 >= INT16_MIN && x4 <= INT16_MAX && y4 >= INT16_MIN && y4 <= INT16_MAX)
                        {
                            r = FindIndexed(pointIndex, static_cast<std::int16_t>(x4),
                                            static_cast<std::int16_t>(y4), static_cast<std::int16_t>(k + 1));
                        }
                        if (r > 0)
                        {
                            WriteLabels(file, a.label, b.label, c.label, table.points[r].label);
                            CheckIO();
                        }
                    }
                }
            }
        }
    }
    CloseFile(file);
    CheckIO();
    return 0;
}
