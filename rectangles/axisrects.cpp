#include "common/TextFile.h"
#include "rectangles/Points.h"

#include <cstdint>

TextFile file;
PointTable table;
std::int16_t k;
std::int16_t r;

// Reads labelled points from input.txt and writes to output.txt the labels of
// every four that are the corners of a rectangle with sides along the axes.
int main()
{
    ReadPoints(file, table);
    SortPoints(table);
    OpenWrite(file, "output.txt");
    CheckIO();
    // Only a lower-left and an upper-right corner pass both strict tests, so a
    // rectangle is found once, and one of zero width or height never.
    for (std::int16_t i = 1; i <= table.count; ++i)
    {
        const PointRec& lowerLeft = table.points[i];
        for (std::int16_t j = 1; j <= table.count; ++j)
        {
            const PointRec& upperRight = table.points[j];
            if (lowerLeft.x < upperRight.x && lowerLeft.y < upperRight.y)
            {
                k = FindPoint(table, lowerLeft.x, upperRight.y, 1);
                r = FindPoint(table, upperRight.x, lowerLeft.y, 1);
                if (k > 0 && r > 0)
                {
                    WriteLabels(file, lowerLeft.label, upperRight.label, table.points[k].label,
                                table.points[r].label);
                    CheckIO();
                }
            }
        }
    }
    CloseFile(file);
    CheckIO();
    return 0;
}
