#include "common/TextFile.h"
#include "rectangles/Points.h"

#include <cstdint>

TextFile file;
PointTable table;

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
            // Coordinate differences reach 65535, so the products need more than 32 bits.
            const std::int64_t dx = b.x - a.x;
            const std::int64_t dy = b.y - a.y;
            // P + Q is the dot product of c - a and b - a, that is c.x dx + c.y dy - level:
            // the part that does not depend on k is formed once.
            const std::int64_t level = a.x * dx + a.y * dy;
            for (std::int16_t k = static_cast<std::int16_t>(j + 1); k <= table.count; ++k)
            {
                const PointRec& c = table.points[k];
                // A zero dot product: the sides to b and c are perpendicular, or one has length 0.
                const std::int64_t pPlusQ = c.x * dx + c.y * dy - level;
                if (pPlusQ == 0)
                {
                    const std::int32_t x4 = b.x + c.x - a.x;
                    const std::int32_t y4 = b.y + c.y - a.y;
                    // A corner beyond the 16-bit range is in no table.
                    std::int16_t r = 0;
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
