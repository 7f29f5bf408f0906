// The point table shared by rects and axisrects: labelled points read from
// input.txt, sorted by x and then y, and found again by a binary search.
#pragma once

#include "common/TextFile.h"

#include <cstdint>

constexpr int MaxPoints = 100;

// One point of the input; its label is the number of its point line.
struct PointRec
{
    std::int16_t x;
    std::int16_t y;
    std::int16_t label;
};

// Points sit at positions 1 to count. There is no position 0, so a lookup
// that gives 0 has found nothing.
struct PointTable
{
    std::int16_t count;
    PointRec points[MaxPoints + 1];
};

// Opens, reads and closes input.txt on file, checking each statement: a count
// line, then one line of x and y per point. A count above MaxPoints is
// refused as error 106 at the check of the count line, so nothing is stored
// outside the table and output.txt is not touched.
void ReadPoints(TextFile& file, PointTable& table);

// A selection sort by x and then y. Among equal points the order it leaves
// decides which copy a lookup finds, so these exact steps are the contract.
void SortPoints(PointTable& table);

// Gives the lowest position from start to count whose point is at (x, y), or
// 0. Reads no position when start is above count; start is 1 or more. The
// table must be sorted.
std::int16_t FindPoint(const PointTable& table, std::int16_t x, std::int16_t y, std::int16_t start);

// Writes the line of a rectangle that both programs write: four labels in the
// order given, a blank between two, then CR LF. It checks nothing: the line is
// one statement, and the caller's check after it is the place an error names.
void WriteLabels(TextFile& file, std::int16_t first, std::int16_t second, std::int16_t third,
                 std::int16_t fourth);

// Slots of a PointIndex: a power of two, about ten times MaxPoints, so
// that most searches end at their first slot.
constexpr int IndexSlots = 1024;

// The sorted table's coordinates in a hash, for a program that looks points
// up so often that the halvings of FindPoint dominate its run. A slot holds
// the first and last position of the points at its coordinates, which sit
// together in the sorted table; first is 0 in an empty slot.
struct PointIndex
{
    std::uint32_t keys[IndexSlots];
    std::int16_t first[IndexSlots];
    std::int16_t last[IndexSlots];
};

// Fills the whole index from positions 1 to count. The table must be sorted.
void IndexPoints(const PointTable& table, PointIndex& index);

// Gives what FindPoint gives on the indexed table: the lowest position from
// start to count whose point is at (x, y), or 0. Inline: rects looks up a
// point for every right angle.
inline std::int16_t FindIndexed(const PointIndex& index, std::int16_t x, std::int16_t y, std::int16_t start);

// Third corners tested at once by PerpendicularCandidates.
constexpr int LaneGroup = 16;

// The sorted table's coordinates again, one array for each, so that a group
// of third corners is tested at once. Positions 1 to count are filled; the
// room behind them holds whatever a group that runs past count reads.
struct PointLanes
{
    std::uint16_t xs[MaxPoints + 1 + LaneGroup];
    std::uint16_t ys[MaxPoints + 1 + LaneGroup];
};

// Fills the lanes from positions 1 to count. The table must be sorted.
void FillLanes(const PointTable& table, PointLanes& lanes);

// Bit t stands for position first + t, among the positions first to count:
// it is set when x dx + y dy equals level modulo 65536 for the point there.
// Every point for which the sum is exactly level gets its bit, so a caller
// that tests the points of the bits exactly misses none; first is 1 or more.
inline std::uint32_t PerpendicularCandidates(const PointLanes& lanes, int first, int count, std::uint16_t dx,
                                             std::uint16_t dy, std::uint16_t level);

#include "rectangles/PointsInline.h"
