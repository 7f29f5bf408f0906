// What rects and axisrects share under the fuzzer: the points they should
// have read, by the model of the reading rules, and the rules every line of
// labels keeps.
#pragma once

#include "ProgramRun.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ModelPoint
{
    std::int64_t x;
    std::int64_t y;
};

// The run the input should give: exit 0, or 106 for a bad token or a count
// above the table; on exit 0 the points by label, position 0 unused.
struct ModelTable
{
    int exitCode;
    std::vector<ModelPoint> points;
};

ModelTable ModelReadPoints(const std::uint8_t* data, std::size_t size);

// Checks a CheckedRun against the model's exit code, and that a failure leaves no
// output.txt. Gives the lines of four labels, each label within the table,
// the four distinct and no four written twice; none after a failure.
std::vector<std::array<int, 4>> RectangleLines(const ProgramRun& run, const ModelTable& table);
