// Runs rects and axisrects on generated point sets and compares what they
// write with a brute-force check of every four points.
#include "common/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

struct Point
{
    std::int64_t x;
    std::int64_t y;
    bool operator<(const Point& other) const
    {
        return x < other.x || (x == other.x && y < other.y);
    }
    bool operator==(const Point& other) const = default;
};

using Labels = std::array<int, 4>;

// The diagonals a to d and b to c share their midpoint and their length;
// the points are distinct.
bool IsRectangle(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const auto length = [](const Point& p, const Point& q)
    { return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y); };
    return a.x + d.x == b.x + c.x && a.y + d.y == b.y + c.y && length(a, d) == length(b, c);
}

// The four points paired into diagonals in each of the three ways.
bool IsAnyRectangle(const std::array<Point, 4>& p)
{
    return IsRectangle(p[0], p[2], p[3], p[1]) || IsRectangle(p[0], p[1], p[3], p[2]) ||
           IsRectangle(p[0], p[1], p[2], p[3]);
}

int DistinctCount(std::array<std::int64_t, 4> values)
{
    std::sort(values.begin(), values.end());
    return static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
}

// Four distinct points on two x values and two y values.
bool IsAxisRectangle(const std::array<Point, 4>& p)
{
    return DistinctCount({p[0].x, p[1].x, p[2].x, p[3].x}) == 2 &&
           DistinctCount({p[0].y, p[1].y, p[2].y, p[3].y}) == 2;
}

// Every four labels, in ascending order, whose points pass the check.
template <typename Check> std::vector<Labels> BruteForce(const std::vector<Point>& points, Check check)
{
    std::vector<Labels> found;
    const int n = static_cast<int>(points.size());
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                for (int d = c + 1; d < n; ++d)
                {
                    if (check(std::array<Point, 4>{points[a], points[b], points[c], points[d]}))
                    {
                        found.push_back({a + 1, b + 1, c + 1, d + 1});
                    }
                }
    return found;
}

// Writes the points as input.txt, runs the program and gives its lines.
std::vector<Labels> RunProgram(const char* program, const std::vector<Point>& points)
{
    const ScratchFolder work("rectangles-search");
    {
        std::ofstream input(work / "input.txt", std::ios::binary);
        input << points.size() << "\r\n";
        for (const Point& point : points)
        {
            input << point.x << ' ' << point.y << "\r\n";
        }
    }
    const std::string command = "cd '" + work.Path().string() + "' && " PROGRAM_LAUNCHER " '" + program + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    std::ifstream output(work / "output.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>()};

    std::vector<Labels> lines;
    size_t begin = 0;
    while (begin < text.size())
    {
        const size_t end = text.find("\r\n", begin);
        if (end == std::string::npos)
        {
            ADD_FAILURE() << "last line has no CR LF";
            break;
        }
        const std::string line = text.substr(begin, end - begin);
        std::istringstream fields(line);
        Labels labels{};
        fields >> labels[0] >> labels[1] >> labels[2] >> labels[3];
        std::ostringstream again;
        again << labels[0] << ' ' << labels[1] << ' ' << labels[2] << ' ' << labels[3];
        EXPECT_EQ(again.str(), line) << "not four labels with single blanks";
        lines.push_back(labels);
        begin = end + 2;
    }
    return lines;
}

std::vector<Labels> Sorted(std::vector<Labels> lines)
{
    for (Labels& labels : lines)
    {
        std::sort(labels.begin(), labels.end());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Distinct points, in random input order: a grid of the given width and
// step, wholly or in part.
std::vector<std::vector<Point>> PointSets()
{
    struct Grid
    {
        int width;
        std::int64_t first;
        std::int64_t step;
        int largest;
        int sets;
    };
    // The wide grid puts coordinate differences up to 57344 apart, beyond any
    // product that 16 or 32 bits hold, and fourth corners beyond 32767.
    const Grid grids[] = {
        {5, 0, 1, 16, 40},
        {7, -3, 1, 24, 20},
        {8, -32768, 8192, 20, 30},
        {10, -5, 1, 100, 2},
    };
    std::mt19937 random(20240601);
    std::vector<std::vector<Point>> sets;
    for (const Grid& grid : grids)
    {
        std::vector<Point> cells;
        for (int i = 0; i < grid.width; ++i)
        {
            for (int j = 0; j < grid.width; ++j)
            {
                cells.push_back({grid.first + i * grid.step, grid.first + j * grid.step});
            }
        }
        for (int set = 0; set < grid.sets; ++set)
        {
            std::shuffle(cells.begin(), cells.end(), random);
            // The last set of each grid is the largest.
            const int size = set + 1 == grid.sets
                                 ? grid.largest
                                 : std::uniform_int_distribution<int>(0, grid.largest)(random);
            sets.emplace_back(cells.begin(), cells.begin() + size);
        }
    }
    return sets;
}

std::string Describe(const std::vector<Point>& points)
{
    std::ostringstream text;
    for (const Point& point : points)
    {
        text << "(" << point.x << ", " << point.y << ") ";
    }
    return text.str();
}

TEST(Rects, WritesEveryRectangleOnceInSearchOrder)
{
    for (const std::vector<Point>& points : PointSets())
    {
        SCOPED_TRACE(Describe(points));
        const std::vector<Labels> lines = RunProgram(RECTS_PROGRAM, points);
        EXPECT_EQ(Sorted(lines), BruteForce(points, IsAnyRectangle));
        const auto at = [&](int label) { return points[static_cast<size_t>(label - 1)]; };
        for (size_t line = 0; line < lines.size(); ++line)
        {
            const Labels& l = lines[line];
            // Corners in sorted order, the first and the last opposite.
            EXPECT_TRUE(at(l[0]) < at(l[1]) && at(l[1]) < at(l[2]) && at(l[2]) < at(l[3]));
            EXPECT_TRUE(IsRectangle(at(l[0]), at(l[1]), at(l[2]), at(l[3])));
            // Lines ascend by their first, second and third corners.
            if (line > 0)
            {
                const Labels& p = lines[line - 1];
                EXPECT_TRUE(
                    (std::array{at(p[0]), at(p[1]), at(p[2])} < std::array{at(l[0]), at(l[1]), at(l[2])}));
            }
        }
    }
}

TEST(Axisrects, WritesEveryAxisParallelRectangleOnceInSearchOrder)
{
    for (const std::vector<Point>& points : PointSets())
    {
        SCOPED_TRACE(Describe(points));
        const std::vector<Labels> lines = RunProgram(AXISRECTS_PROGRAM, points);
        EXPECT_EQ(Sorted(lines), BruteForce(points, IsAxisRectangle));
        const auto at = [&](int label) { return points[static_cast<size_t>(label - 1)]; };
        for (size_t line = 0; line < lines.size(); ++line)
        {
            const Point lowerLeft = at(lines[line][0]);
            const Point upperRight = at(lines[line][1]);
            EXPECT_TRUE(lowerLeft.x < upperRight.x && lowerLeft.y < upperRight.y);
            EXPECT_EQ(at(lines[line][2]), (Point{lowerLeft.x, upperRight.y}));
            EXPECT_EQ(at(lines[line][3]), (Point{upperRight.x, lowerLeft.y}));
            // Lines ascend by lower-left and then upper-right corner.
            if (line > 0)
            {
                const std::array previous{at(lines[line - 1][0]), at(lines[line - 1][1])};
                EXPECT_TRUE(previous < (std::array{lowerLeft, upperRight}));
            }
        }
    }
}

} // namespace
