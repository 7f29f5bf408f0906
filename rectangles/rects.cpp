#include "common/TextFile.h"
#include "rectangles/Points.h"

#include <cstdint>

TextFile file;
PointTable table;
// Coordinate differences reach 65535, so the products need more than 32 bits.
std::int64_t p;
std::int64_t q;
std::int32_t x4;
std::int32_t y4;
std::int16_t r;

// Reads labelled points from input.txt and writes to output.txt the labels of
// every four that are the corners of a rectangle, whatever its orientation.
int main()
{
    ReadPoints(file, table);
    SortPoints(table);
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
            for (std::int16_t k = static_cast<std::int16_t>(j + 1); k <= table.count; ++k)
            {
                const PointRec& c = table.points[k];
                // A zero dot product: the sides to b and c are perpendicular, or one has length 0.
                p = static_cast<std::int64_t>(c.x - a.x) * (b.x - a.x);
                q = static_cast<std::int64_t>(c.y - a.y) * (b.y - a.y);
                if (p + q == 0)
                {
                    x4 = b.x + c.x - a.x;
                    y4 = b.y + c.y - a.y;
                    // A corner beyond the 16-bit range is in no table.
                    r = 0;
                    if (x4 >= INT16_MIN && x4 <= INT16_MAX && y4 >= INT16_MIN && y4 <= INT16_MAX)
                    {
                        r = FindPoint(table, static_cast<std::int16_t>(x4), static_cast<std::int16_t>(y4),
                                      static_cast<std::int16_t>(k + 1));
                    }
                    if (r > 0)
                    {
                        WriteInt(file, a.label);
                        WriteChar(file, ' ');
                        WriteInt(file, b.label);
                        WriteChar(file, ' ');
                        WriteInt(file, c.label);
                        WriteChar(file, ' ');
                        WriteInt(file, table.points[r].label);
                        EndLine(file);
                        CheckIO();
                    }
                }
            }
        }
    }
    CloseFile(file);
    CheckIO();
    return 0;
}
