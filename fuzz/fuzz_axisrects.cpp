// Whole runs of axisrects: the exit is 0, or 106 exactly when the model of
// the reading rules meets a bad token or a count above the table; every line
// names a lower-left, an upper-right, an upper-left and a lower-right corner
// of a rectangle with sides along the axes and of nonzero width and height.
// A second run of the same input with one file-service call failing ends
// with that failure (CheckUnderFault).
#include "ProgramRun.h"
#include "RectangleLines.h"

#define main AxisrectsMain
#include "rectangles/axisrects.cpp"
#undef main

#include <cstdint>

namespace
{

void ResetGlobals()
{
    file = TextFile{};
    table = PointTable{};
    k = r = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ModelTable model = ModelReadPoints(data, size);
    const ProgramRun run = CheckedRun(AxisrectsMain, ResetGlobals, data, size);
    for (const auto& labels : RectangleLines(run, model))
    {
        const ModelPoint& lowerLeft = model.points[labels[0]];
        const ModelPoint& upperRight = model.points[labels[1]];
        const ModelPoint& upperLeft = model.points[labels[2]];
        const ModelPoint& lowerRight = model.points[labels[3]];
        if (!(lowerLeft.x < upperRight.x && lowerLeft.y < upperRight.y) || upperLeft.x != lowerLeft.x ||
            upperLeft.y != upperRight.y || lowerRight.x != upperRight.x || lowerRight.y != lowerLeft.y)
        {
            Violation("axisrects wrote corners that are not in their roles of a rectangle");
        }
    }
    return 0;
}
