#include "Points.h"

void ReadPoints(TextFile& file, PointTable& table)
{
    OpenRead(file, "input.txt");
    CheckIO();
    table.count = ReadInt(file);
    SkipLine(file);
    // A count the table cannot hold ends the run here, before any point is stored.
    if (table.count > MaxPoints)
    {
        RefuseInput();
    }
    CheckIO();
    for (std::int16_t i = 1; i <= table.count; ++i)
    {
        table.points[i].label = i;
        table.points[i].x = ReadInt(file);
        table.points[i].y = ReadInt(file);
        SkipLine(file);
        CheckIO();
    }
    CloseFile(file);
    CheckIO();
}

namespace
{

bool Below(const PointRec& point, std::int16_t x, std::int16_t y)
{
    return point.x < x || (point.x == x && point.y < y);
}

// (x, y) as one number that orders as Below does: x first, then y, each
// moved from -32768 to 32767 up to 0 to 65535.
std::uint32_t SortKey(const PointRec& point)
{
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(point.x) ^ 0x8000u) << 16 |
           (static_cast<std::uint16_t>(point.y) ^ 0x8000u);
}

} // namespace

void SortPoints(PointTable& table)
{
    // The keys travel with their records, so that each comparison of the
    // sort is one comparison of numbers.
    std::uint32_t keys[MaxPoints + 1];
    for (std::int16_t p = 1; p <= table.count; ++p)
    {
        keys[p] = SortKey(table.points[p]);
    }
    for (std::int16_t i = 1; i <= table.count; ++i)
    {
        std::int16_t m = i;
        for (std::int16_t j = static_cast<std::int16_t>(i + 1); j <= table.count; ++j)
        {
            // Strict, so the first of several smallest points stays chosen.
            if (keys[j] < keys[m])
            {
                m = j;
            }
        }
        if (m > i)
        {
            const PointRec temporary = table.points[i];
            table.points[i] = table.points[m];
            table.points[m] = temporary;
            const std::uint32_t key = keys[i];
            keys[i] = keys[m];
            keys[m] = key;
        }
    }
}

std::int16_t FindPoint(const PointTable& table, std::int16_t x, std::int16_t y, std::int16_t start)
{
    if (start > table.count)
    {
        return 0;
    }
    std::int16_t lo = start;
    std::int16_t hi = table.count;
    // Narrows to the first position whose point is not below (x, y).
    while (lo < hi)
    {
        const std::int16_t mid = static_cast<std::int16_t>((lo + hi) / 2);
        if (Below(table.points[mid], x, y))
        {
            lo = static_cast<std::int16_t>(mid + 1);
        }
        else
        {
            hi = mid;
        }
    }
    if (table.points[lo].x == x && table.points[lo].y == y)
    {
        return lo;
    }
    return 0;
}

void WriteLabels(TextFile& file, std::int16_t first, std::int16_t second, std::int16_t third,
                 std::int16_t fourth)
{
    const std::int16_t labels[] = {first, second, third, fourth};
    WriteIntLine(file, labels);
}

void IndexPoints(const PointTable& table, PointIndex& index)
{
    for (int slot = 0; slot < IndexSlots; ++slot)
    {
        index.first[slot] = 0;
    }
    for (std::int16_t p = 1; p <= table.count; ++p)
    {
        const std::uint32_t key = PointsDetail::Key(table.points[p].x, table.points[p].y);
        int slot = PointsDetail::Slot(key);
        while (index.first[slot] != 0 && index.keys[slot] != key)
        {
            slot = (slot + 1) % IndexSlots;
        }
        // Equal points are neighbours in the sorted table, so a run only grows at its end.
        if (index.first[slot] == 0)
        {
            index.keys[slot] = key;
            index.first[slot] = p;
        }
        index.last[slot] = p;
    }
}

void FillLanes(const PointTable& table, PointLanes& lanes)
{
    for (std::int16_t p = 1; p <= table.count; ++p)
    {
        lanes.xs[p] = static_cast<std::uint16_t>(table.points[p].x);
        lanes.ys[p] = static_cast<std::uint16_t>(table.points[p].y);
    }
}
