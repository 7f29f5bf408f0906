#include "rectangles/Points.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{

struct Point
{
    int x;
    int y;
};

// A table holding the points at positions 1 to n, labelled in input order as
// ReadPoints leaves them; every position above n holds a point at (9, 9),
// which no lookup may find and no sort may move.
std::unique_ptr<PointTable> Table(const std::vector<Point>& points)
{
    auto table = std::make_unique<PointTable>();
    for (int p = 1; p <= MaxPoints; ++p)
    {
        table->points[p] = {9, 9, -1};
    }
    table->count = static_cast<std::int16_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto label = static_cast<std::int16_t>(i + 1);
        table->points[label] = {static_cast<std::int16_t>(points[i].x),
                                static_cast<std::int16_t>(points[i].y), label};
    }
    return table;
}

// size points, each coordinate one of the eight values when few, any 16-bit
// value otherwise.
std::vector<Point> RandomPoints(std::mt19937& random, int size, const int (&values)[8], bool few)
{
    std::vector<Point> points;
    for (int p = 0; p < size; ++p)
    {
        const auto any = [&] { return static_cast<int>(random() % 65536) - 32768; };
        points.push_back(few ? Point{values[random() % 8], values[random() % 8]} : Point{any(), any()});
    }
    return points;
}

std::vector<int> Labels(const PointTable& table)
{
    std::vector<int> labels;
    for (int p = 1; p <= table.count; ++p)
    {
        labels.push_back(table.points[p].label);
    }
    return labels;
}

TEST(SortPoints, FollowsTheSelectionSortAmongEqualPoints)
{
    struct Case
    {
        std::vector<Point> points;
        std::vector<int> labels;
    };
    const Case cases[] = {
        // The first exchange carries label 1 behind label 2.
        {{{1, 0}, {1, 0}, {0, 0}}, {3, 2, 1}},
        {{{1, 1}, {0, 0}, {1, 0}, {0, 1}}, {2, 4, 3, 1}},
        // A stable sort would give 4 2 1 3.
        {{{2, 0}, {1, 0}, {2, 0}, {0, 0}}, {4, 2, 3, 1}},
        {{{0, 0}, {0, 0}, {0, 1}, {1, -5}}, {1, 2, 3, 4}},
        {{{0, 0}, {-1, 5}, {-1, -5}}, {3, 2, 1}},
        {{{32767, -32768}, {-32768, 32767}, {32767, -32767}}, {2, 1, 3}},
        {{{5, 5}}, {1}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.labels));
        auto table = Table(c.points);
        SortPoints(*table);
        EXPECT_EQ(Labels(*table), c.labels);
        for (int p = 1; p <= table->count; ++p)
        {
            const Point& read = c.points[static_cast<size_t>(table->points[p].label - 1)];
            EXPECT_EQ(table->points[p].x, read.x);
            EXPECT_EQ(table->points[p].y, read.y);
        }
        for (int p = table->count + 1; p <= MaxPoints; ++p)
        {
            EXPECT_EQ(table->points[p].label, -1) << "position " << p;
        }
    }
}

TEST(SortPoints, GivesWhatThePlainSelectionSortGives)
{
    // The steps compared record by record, on tables with many equal points
    // and with the extremes of 16 bits, against the sort's comparison of keys.
    const int values[] = {-32768, -32767, -256, -1, 0, 1, 255, 256, 32767};
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round)
    {
        const int size = static_cast<int>(random() % (MaxPoints + 1));
        std::vector<Point> points;
        for (int p = 0; p < size; ++p)
        {
            const auto pick = [&]
            { return round % 2 == 0 ? values[random() % 9] : static_cast<int>(random() % 65536) - 32768; };
            points.push_back({pick(), pick()});
        }
        auto sorted = Table(points);
        SortPoints(*sorted);
        auto plain = Table(points);
        for (int i = 1; i <= plain->count; ++i)
        {
            int m = i;
            for (int j = i + 1; j <= plain->count; ++j)
            {
                const PointRec& a = plain->points[j];
                const PointRec& b = plain->points[m];
                if (a.x < b.x || (a.x == b.x && a.y < b.y))
                {
                    m = j;
                }
            }
            if (m > i)
            {
                std::swap(plain->points[i], plain->points[m]);
            }
        }
        ASSERT_EQ(Labels(*sorted), Labels(*plain)) << "round " << round;
    }
}

TEST(SortPoints, TouchesNothingForACountBelowOne)
{
    auto table = Table({{3, 3}, {2, 2}, {1, 1}});
    table->count = -2;
    SortPoints(*table);
    table->count = 3;
    EXPECT_EQ(Labels(*table), (std::vector<int>{1, 2, 3}));
}

TEST(FindPoint, GivesTheLowestPositionFromStart)
{
    // Positions 1 to 5 after sorting.
    auto table = Table({{0, 0}, {1, 1}, {1, 1}, {2, 0}, {3, 5}});
    struct Case
    {
        int x;
        int y;
        int start;
        int position;
    };
    const Case cases[] = {
        {0, 0, 1, 1},
        {3, 5, 1, 5},
        {3, 5, 5, 5},
        {2, 0, 3, 4},
        // A doubled point: the lower copy in the range.
        {1, 1, 1, 2},
        {1, 1, 2, 2},
        {1, 1, 3, 3},
        // The only copies lie below start.
        {0, 0, 2, 0},
        {1, 1, 4, 0},
        // Below the first, above the last, between two points.
        {-1, 0, 1, 0},
        {0, -1, 1, 0},
        {3, 6, 1, 0},
        {4, 0, 1, 0},
        {1, 0, 1, 0},
        {2, 1, 1, 0},
        // Start above count: position 6 holds (9, 9) but is not in the range.
        {9, 9, 6, 0},
        {9, 9, 7, 0},
        {3, 5, 6, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") from " << c.start);
        EXPECT_EQ(FindPoint(*table, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                            static_cast<std::int16_t>(c.start)),
                  c.position);
    }
}

TEST(FindPoint, ReadsNothingAboveAFullTable)
{
    std::vector<Point> points;
    for (int p = 1; p <= MaxPoints; ++p)
    {
        points.push_back({p, 0});
    }
    // Heap-allocated, so reading one position past the end is caught.
    auto table = Table(points);
    EXPECT_EQ(FindPoint(*table, MaxPoints, 0, MaxPoints), MaxPoints);
    EXPECT_EQ(FindPoint(*table, MaxPoints, 0, MaxPoints + 1), 0);
    EXPECT_EQ(FindPoint(*table, 0, 0, 1), 0);
}

TEST(FindPoint, AgreesWithALinearScanOnEverySortedTable)
{
    // All tables of up to six points on a 2 by 2 grid, in every start.
    const Point grid[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int size = 0; size <= 6; ++size)
    {
        int combinations = 1;
        for (int i = 0; i < size; ++i)
        {
            combinations *= 4;
        }
        for (int code = 0; code < combinations; ++code)
        {
            std::vector<Point> points;
            for (int i = 0, rest = code; i < size; ++i, rest /= 4)
            {
                points.push_back(grid[rest % 4]);
            }
            auto table = Table(points);
            SortPoints(*table);
            for (int x = -1; x <= 2; ++x)
            {
                for (int y = -1; y <= 2; ++y)
                {
                    for (int start = 1; start <= size + 2; ++start)
                    {
                        int expected = 0;
                        for (int p = size; p >= start; --p)
                        {
                            if (table->points[p].x == x && table->points[p].y == y)
                            {
                                expected = p;
                            }
                        }
                        ASSERT_EQ(FindPoint(*table, static_cast<std::int16_t>(x),
                                            static_cast<std::int16_t>(y), static_cast<std::int16_t>(start)),
                                  expected)
                            << "size " << size << " code " << code << " (" << x << ", " << y << ") from "
                            << start;
                    }
                }
            }
        }
    }
}

TEST(FindIndexed, AgreesWithFindPoint)
{
    // Few values, so that points double up, with the extremes of 16 bits; then
    // any values, so that full tables share slots. One index serves every
    // table, so a slot left over from an earlier table shows up as a wrong result.
    const int values[] = {-32768, -32767, -1, 0, 1, 2, 32766, 32767};
    std::mt19937 random(7);
    auto index = std::make_unique<PointIndex>();
    for (int round = 0; round < 60; ++round)
    {
        const bool fewValues = round % 2 == 0;
        const int size =
            round < 4 ? round : (round < 30 ? MaxPoints : static_cast<int>(random() % MaxPoints));
        const std::vector<Point> points = RandomPoints(random, size, values, fewValues);
        auto table = Table(points);
        SortPoints(*table);
        IndexPoints(*table, *index);
        // Every point of the table, its neighbours, and the point at (9, 9) above count.
        std::vector<Point> probes{{9, 9}};
        for (const Point& point : points)
        {
            probes.push_back(point);
            probes.push_back({point.x, point.y + 1});
            probes.push_back({point.x - 1, point.y});
        }
        for (const Point& probe : probes)
        {
            const auto x = static_cast<std::int16_t>(probe.x);
            const auto y = static_cast<std::int16_t>(probe.y);
            for (int start = 1; start <= size + 1; ++start)
            {
                const auto from = static_cast<std::int16_t>(start);
                ASSERT_EQ(FindIndexed(*index, x, y, from), FindPoint(*table, x, y, from))
                    << "round " << round << " (" << x << ", " << y << ") from " << start;
            }
        }
    }
}

TEST(PerpendicularCandidates, EveryKernelAgreesWithAPlainTestOfEachThirdCorner)
{
    // The differences and levels of the table's own pairs, so that many
    // corners pass, and any others; groups start at every position and run
    // past count. The lanes behind count hold points at (9, 9) whose bits
    // must stay clear.
    const int values[] = {-32768, -256, -1, 0, 1, 2, 256, 32767};
    // Each kernel this processor and build can run, and the run's own.
    struct Filter
    {
        const char* name;
        Kernel kernel;
    };
    std::vector<Filter> filters;
    for (const Filter filter :
         {Filter{"plain", Kernel::Plain}, Filter{"sse2", Kernel::Sse2}, Filter{"avx2", Kernel::Avx2}})
    {
        if (CanRunKernel(filter.kernel))
        {
            filters.push_back(filter);
        }
        else
        {
            std::printf("kernel %s not run: this processor or build lacks it\n", filter.name);
        }
    }
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round)
    {
        const bool fewValues = round % 2 == 0;
        const int size = round < 4 ? round + 1 : static_cast<int>(random() % MaxPoints) + 1;
        const std::vector<Point> points = RandomPoints(random, size, values, fewValues);
        auto table = Table(points);
        SortPoints(*table);
        auto lanes = std::make_unique<PointLanes>();
        std::fill(std::begin(lanes->xs), std::end(lanes->xs), 9);
        std::fill(std::begin(lanes->ys), std::end(lanes->ys), 9);
        FillLanes(*table, *lanes);
        for (int pair = 0; pair < 30; ++pair)
        {
            const PointRec& a = table->points[random() % size + 1];
            const PointRec& b = table->points[random() % size + 1];
            const std::int64_t dx = pair % 3 == 2 ? static_cast<int>(random() % 65536) : b.x - a.x;
            const std::int64_t dy = pair % 3 == 2 ? static_cast<int>(random() % 65536) : b.y - a.y;
            const std::int64_t level = a.x * dx + a.y * dy;
            for (int first = 1; first <= size; ++first)
            {
                std::uint32_t expected = 0;
                for (int t = 0; t < LaneGroup && first + t <= size; ++t)
                {
                    const PointRec& c = table->points[first + t];
                    if (static_cast<std::uint16_t>(c.x * dx + c.y * dy) == static_cast<std::uint16_t>(level))
                    {
                        expected |= 1u << t;
                    }
                }
                const auto dx16 = static_cast<std::uint16_t>(dx);
                const auto dy16 = static_cast<std::uint16_t>(dy);
                const auto level16 = static_cast<std::uint16_t>(level);
                ASSERT_EQ(PerpendicularCandidates(*lanes, first, size, dx16, dy16, level16), expected)
                    << "the run's kernel, round " << round << " pair " << pair << " from " << first;
                for (const Filter& filter : filters)
                {
                    ASSERT_EQ(PointsDetail::PerpendicularCandidatesWith(filter.kernel, *lanes, first, size,
                                                                        dx16, dy16, level16),
                              expected)
                        << filter.name << ", round " << round << " pair " << pair << " from " << first;
                }
            }
        }
    }
}

} // namespace
