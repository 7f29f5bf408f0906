/*
 * Works out from the input which points a run should have read and with which exit code, then
 * holds the run's output against that. ModelReadPoints builds the table through the reading model,
 * and RectangleLines parses each output line with ReadLabels and stops the process at the first
 * broken rule. The labels it returns can index the table's points directly. Whether four points
 * form a rectangle is left to the caller.
 */
#include "RectangleLines.h"

#include "ReadingModel.h"

#include <algorithm>
#include <string>

namespace
{

// The table's size in the programs, restated so a change there is seen here.
constexpr int TableSize = 100;

// Reads one line of four labels in decimal without leading zeros, separated
// by single blanks and ended by CR LF, moving past it; false for a line of
// another form. Lines are read in place: an output can hold many thousands.
bool ReadLabels(const std::string& output, std::size_t& at, std::array<int, 4>& labels)
{
    for (std::size_t part = 0; part < 4; ++part)
    {
        if (part > 0 && (at >= output.size() || output[at++] != ' '))
        {
            return false;
        }
        const std::size_t start = at;
        int value = 0;
        // Five digits at most keep the value within int; a sixth is then met where a blank or CR
        // LF must stand, and the line fails.
        while (at < output.size() && output[at] >= '0' && output[at] <= '9' && at - start < 5)
        {
            value = value * 10 + (output[at] - '0');
            ++at;
        }
        if (at == start || (output[start] == '0' && at - start > 1))
        {
            return false;
        }
        labels[part] = value;
    }
    // A remainder shorter than two characters compares unequal, so a cut-off last line is refused
    // too.
    if (output.compare(at, 2, "\r\n") != 0)
    {
        return false;
    }
    at += 2;
    return true;
}

} // namespace

ModelTable ModelReadPoints(const std::uint8_t* data, std::size_t size)
{
    ReadingModel model = ModelOpen(data, size);
    // The placeholder at position 0 lets a label serve as the index of its point.
    ModelTable table{0, {ModelPoint{0, 0}}};
    int count = 0;
    const bool countRead = ModelReadInt(model, count);
    ModelSkipLine(model);
    if (!countRead || count > TableSize)
    {
        table.exitCode = 106;
        return table;
    }
    // A negative count gives no points and exit 0. When the text ends early, the missing
    // coordinates read as 0 without an error.
    for (int label = 1; label <= count; ++label)
    {
        int x = 0;
        int y = 0;
        if (!ModelReadInt(model, x) || !ModelReadInt(model, y))
        {
            table.exitCode = 106;
            return table;
        }
        ModelSkipLine(model);
        table.points.push_back({x, y});
    }
    return table;
}

std::vector<std::array<int, 4>> RectangleLines(const ProgramRun& run, const ModelTable& table)
{
    if (run.exitCode != table.exitCode)
    {
        Violation("exit code " + std::to_string(run.exitCode) + " where the input gives " +
                  std::to_string(table.exitCode));
    }
    std::vector<std::array<int, 4>> lines;
    if (run.exitCode != 0)
    {
        if (run.outputCreated)
        {
            Violation("output.txt created by a run that failed while reading");
        }
        return lines;
    }
    const int count = static_cast<int>(table.points.size()) - 1;
    std::vector<std::array<int, 4>> sets;
    // The line from start, for a message.
    const auto line = [&run](std::size_t start)
    { return run.output.substr(start, run.output.find('\r', start) - start); };
    // ReadLabels moves the position even when it fails, so the line's start is kept for the
    // messages.
    for (std::size_t at = 0; at < run.output.size();)
    {
        const std::size_t start = at;
        std::array<int, 4> labels{};
        if (!ReadLabels(run.output, at, labels))
        {
            Violation("a line that is not four labels: '" + line(start) + "'");
        }
        for (const int label : labels)
        {
            if (label < 1 || label > count)
            {
                Violation("a label outside the table: '" + line(start) + "'");
            }
        }
        std::array<int, 4> sorted = labels;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        {
            Violation("a label twice in one line: '" + line(start) + "'");
        }
        // The sorted copy identifies the four points whatever their order, while the returned line
        // keeps the written order, which callers rely on.
        sets.push_back(sorted);
        lines.push_back(labels);
    }
    std::sort(sets.begin(), sets.end());
    if (std::adjacent_find(sets.begin(), sets.end()) != sets.end())
    {
        Violation("the same four points written twice");
    }
    return lines;
}
