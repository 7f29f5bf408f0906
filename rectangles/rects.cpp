#include "common/TextFile.h"
#include "rectangles/Points.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Eight 16-bit lanes, one SSE2 register, which every x86-64 has. The
// compiler's vector type, because it makes no vector code of the plain loop.
typedef std::uint16_t Lanes __attribute__((vector_size(16)));
constexpr int LaneCount = 8;
// The third corners tested at once: two registers' worth.
constexpr int GroupSize = 2 * LaneCount;

TextFile file;
PointTable table;
PointIndex pointIndex;
// The sorted coordinates again, xs[p - 1] for position p, with room for a
// group that runs past count.
std::uint16_t xs[MaxPoints + GroupSize];
std::uint16_t ys[MaxPoints + GroupSize];

// Reads labelled points from input.txt and writes to output.txt the labels of
// every four that are the corners of a rectangle, whatever its orientation.
int main()
{
    ReadPoints(file, table);
    SortPoints(table);
    IndexPoints(table, pointIndex);
    for (std::int16_t p = 1; p <= table.count; ++p)
    {
        xs[p - 1] = static_cast<std::uint16_t>(table.points[p].x);
        ys[p - 1] = static_cast<std::uint16_t>(table.points[p].y);
    }
    // Bit t of a group's mask stands for its third corner t.
    const Lanes lowBits = {1, 2, 4, 8, 16, 32, 64, 128};
    const Lanes highBits = {256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
    OpenWrite(file, "output.txt");
    CheckIO();
    // A rectangle is found once: from its first corner in sorted order, its two
    // neighbours in sorted order, and the opposite corner after them.
    for (std::int16_t i = 1; i <= table.count; ++i)
    {
        const PointRec& a = table.points[i];
        for (std::int16_t j = static_cast<std::int16_t>(i + 1); j <= table.count; ++j)
        {
            const PointRec& b = table.points[j];
            // Coordinate differences reach 65535, so the products need more than 32 bits.
            const std::int64_t dx = b.x - a.x;
            const std::int64_t dy = b.y - a.y;
            // P + Q is the dot product of c - a and b - a, that is c.x dx + c.y dy - level:
            // the part that does not depend on k is formed once.
            const std::int64_t level = a.x * dx + a.y * dy;
            // Modulo 65536 the sum is 0 wherever it is 0 in full, so the 16-bit lanes pass
            // over most third corners at little cost; the few they let through are tested
            // in full. Points whose coordinates are all multiples of 256 defeat the lanes:
            // every product is then 0 modulo 65536, and every third corner is tested in full.
            const auto dx16 = static_cast<std::uint16_t>(dx);
            const auto dy16 = static_cast<std::uint16_t>(dy);
            const auto level16 = static_cast<std::uint16_t>(level);
            for (int first = j + 1; first <= table.count; first += GroupSize)
            {
                Lanes lowX;
                Lanes highX;
                Lanes lowY;
                Lanes highY;
                std::memcpy(&lowX, &xs[first - 1], sizeof lowX);
                std::memcpy(&highX, &xs[first - 1 + LaneCount], sizeof highX);
                std::memcpy(&lowY, &ys[first - 1], sizeof lowY);
                std::memcpy(&highY, &ys[first - 1 + LaneCount], sizeof highY);
                const Lanes lowZero = reinterpret_cast<Lanes>(lowX * dx16 + lowY * dy16 == level16);
                const Lanes highZero = reinterpret_cast<Lanes>(highX * dx16 + highY * dy16 == level16);
                std::uint64_t words[2];
                const Lanes anyZero = lowZero | highZero;
                std::memcpy(words, &anyZero, sizeof words);
                if ((words[0] | words[1]) == 0)
                {
                    continue;
                }
                // Each lane holds its own bit, so or-ing the lanes together gives the mask.
                const Lanes bits = (lowZero & lowBits) | (highZero & highBits);
                std::memcpy(words, &bits, sizeof words);
                std::uint64_t folded = words[0] | words[1];
                folded |= folded >> 32;
                folded |= folded >> 16;
                unsigned candidates = static_cast<unsigned>(folded & 0xffff);
                // Lanes past count hold no point.
                const int inTable = table.count - first + 1;
                if (inTable < GroupSize)
                {
                    candidates &= (1u << inTable) - 1;
                }
                // Lowest bit first, so that the lines keep ascending k.
                for (; candidates != 0; candidates &= candidates - 1)
                {
                    const auto k = static_cast<std::int16_t>(first + std::countr_zero(candidates));
                    const PointRec& c = table.points[k];
                    // A zero dot product: the sides to b and c are perpendicular, or one has length 0.
                    const std::int64_t pPlusQ = c.x * dx + c.y * dy - level;
                    if (pPlusQ != 0)
                    {
                        continue;
                    }
                    const std::int32_t x4 = b.x + c.x - a.x;
                    const std::int32_t y4 = b.y + c.y - a.y;
                    // A corner beyond the 16-bit range is in no table.
                    std::int16_t r = 0;
                    if (x4 >= INT16_MIN && x4 <= INT16_MAX && y4 >= INT16_MIN && y4 <= INT16_MAX)
                    {
                        r = FindIndexed(pointIndex, static_cast<std::int16_t>(x4),
                                        static_cast<std::int16_t>(y4), static_cast<std::int16_t>(k + 1));
                    }
                    if (r > 0)
                    {
                        WriteInt(file, a.label);
                        WriteChar(file, ' ');
                        WriteInt(file, b.label);
                        WriteChar(file, ' ');
                        WriteInt(file, c.label);
                        WriteChar(file, ' ');
                        WriteInt(file, table.points[r].label);
                        EndLine(file);
                        CheckIO();
                    }
                }
            }
        }
    }
    CloseFile(file);
    CheckIO();
    return 0;
}
