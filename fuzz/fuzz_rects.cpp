// Whole runs of rects: the exit is 0, or 106 exactly when the model of the
// reading rules meets a bad token or a count above the table; every line
// names four points, in sort order, whose diagonals from the first to the
// last and from the second to the third share their midpoint and their
// length, so they form a rectangle, possibly one of zero width or height.
// A second run of the same input with one file-service call failing ends
// with that failure (CheckUnderFault).
#include "ProgramRun.h"
#include "RectangleLines.h"

#define main RectsMain
#include "rectangles/rects.cpp"
#undef main

#include <algorithm>
#include <cstdint>

namespace
{

void ResetGlobals()
{
    file = TextFile{};
    table = PointTable{};
    pointIndex = PointIndex{};
    lanes = PointLanes{};
}

bool NotAfter(const ModelPoint& first, const ModelPoint& second)
{
    return first.x < second.x || (first.x == second.x && first.y <= second.y);
}

std::int64_t SquaredLength(const ModelPoint& from, const ModelPoint& to)
{
    return (to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ModelTable model = ModelReadPoints(data, size);
    const ProgramRun run = CheckedRun(RectsMain, ResetGlobals, data, size);
    for (const auto& labels : RectangleLines(run, model))
    {
        const ModelPoint& a = model.points[labels[0]];
        const ModelPoint& b = model.points[labels[1]];
        const ModelPoint& c = model.points[labels[2]];
        const ModelPoint& d = model.points[labels[3]];
        if (!NotAfter(a, b) || !NotAfter(b, c) || !NotAfter(c, d))
        {
            Violation("rects wrote corners out of sort order");
        }
        if (a.x + d.x != b.x + c.x || a.y + d.y != b.y + c.y || SquaredLength(a, d) != SquaredLength(b, c))
        {
            Violation("rects wrote four points that are no rectangle");
        }
    }
    return 0;
}
