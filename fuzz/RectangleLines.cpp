#include "RectangleLines.h"

#include "LineNumbers.h"
#include "ReadingModel.h"

#include <algorithm>
#include <string>

namespace
{

// The table's size in the programs, restated so a change there is seen here.
constexpr int TableSize = 100;

} // namespace

ModelTable ModelReadPoints(const std::uint8_t* data, std::size_t size)
{
    ReadingModel model = ModelOpen(data, size);
    ModelTable table{0, {ModelPoint{0, 0}}};
    int count = 0;
    const bool countRead = ModelReadInt(model, count);
    ModelSkipLine(model);
    if (!countRead || count > TableSize)
    {
        table.exitCode = 106;
        return table;
    }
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
    CheckEveryProgramsRules(run);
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
    const long count = static_cast<long>(table.points.size()) - 1;
    std::vector<std::array<int, 4>> sets;
    for (const std::string& line : OutputLines(run.output))
    {
        const std::vector<long> numbers = LineNumbers(line, {"", " "});
        if (numbers.size() != 4)
        {
            Violation("a line of other than four labels: '" + line + "'");
        }
        std::array<int, 4> labels{};
        for (std::size_t at = 0; at < 4; ++at)
        {
            if (numbers[at] < 1 || numbers[at] > count)
            {
                Violation("a label outside the table: '" + line + "'");
            }
            labels[at] = static_cast<int>(numbers[at]);
        }
        std::array<int, 4> sorted = labels;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        {
            Violation("a label twice in one line: '" + line + "'");
        }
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
