// The point table's operations that rects calls for every pair or right
// angle, inline so that its loops make no call for each. Included by
// Points.h, which it includes first, so that it compiles alone too.
#pragma once

#include "common/Kernels.h"
#include "rectangles/Points.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PointsDetail
{

inline std::uint32_t Key(std::int16_t x, std::int16_t y)
{
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) << 16 | static_cast<std::uint16_t>(y);
}

// The top bits of the product with 2^32 divided by the golden ratio, which
// spreads nearby coordinates over the slots.
inline int Slot(std::uint32_t key)
{
    static_assert(IndexSlots == 1024, "Slot gives 10 bits");
    return static_cast<int>((key * 2654435769u) >> 22);
}

// The two kernels of PerpendicularCandidates: the plain one with its
// signature, the SSE2 one with the query in lanes in place of dx, dy and level.

// One point at a time. Not inline in the loop that the vector kernel serves:
// it would only spread that loop's code.
[[gnu::noinline]] inline std::uint32_t PerpendicularCandidatesPlain(const PointLanes& lanes, int first,
                                                                    int count, std::uint16_t dx,
                                                                    std::uint16_t dy, std::uint16_t level)
{
    std::uint32_t candidates = 0;
    for (int lane = 0; lane < LaneGroup && first + lane <= count; ++lane)
    {
        // In 32 bits without sign, whose wrap leaves the low 16 bits right.
        const std::uint32_t x = lanes.xs[first + lane];
        const std::uint32_t y = lanes.ys[first + lane];
        const auto sum = static_cast<std::uint16_t>(x * dx + y * dy);
        candidates |= static_cast<std::uint32_t>(sum == level) << lane;
    }
    return candidates;
}

#if defined(__SSE2__)
// Eight 16-bit lanes, one SSE2 register, which every x86-64 has. The
// compiler's vector type, because it makes no vector code of the plain loop.
typedef std::uint16_t Lanes __attribute__((vector_size(16)));
constexpr int LaneCount = 8;
static_assert(LaneGroup == 2 * LaneCount);

// The query of a group in every lane, formed where the caller's loop can
// form it once for all its groups.
struct LaneQuery
{
    Lanes dx;
    Lanes dy;
    Lanes level;
};

inline LaneQuery QueryLanes(std::uint16_t dx, std::uint16_t dy, std::uint16_t level)
{
    return {Lanes{} + dx, Lanes{} + dy, Lanes{} + level};
}

// Sixteen points at once.
inline std::uint32_t PerpendicularCandidatesSse2(const PointLanes& lanes, int first, int count,
                                                 const LaneQuery& query)
{
    Lanes lowX;
    Lanes highX;
    Lanes lowY;
    Lanes highY;
    std::memcpy(&lowX, &lanes.xs[first], sizeof lowX);
    std::memcpy(&highX, &lanes.xs[first + LaneCount], sizeof highX);
    std::memcpy(&lowY, &lanes.ys[first], sizeof lowY);
    std::memcpy(&highY, &lanes.ys[first + LaneCount], sizeof highY);
    const Lanes lowZero = reinterpret_cast<Lanes>(lowX * query.dx + lowY * query.dy == query.level);
    const Lanes highZero = reinterpret_cast<Lanes>(highX * query.dx + highY * query.dy == query.level);
    // Each lane is all ones or all zeros, so packing the sixteen lanes into
    // bytes keeps them, and the bytes' top bits are the mask.
    auto candidates = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_packs_epi16(reinterpret_cast<__m128i>(lowZero), reinterpret_cast<__m128i>(highZero))));
    if (candidates == 0)
    {
        return 0;
    }
    // Lanes past count hold no point.
    const int inTable = count - first + 1;
    if (inTable < LaneGroup)
    {
        candidates &= (1u << inTable) - 1;
    }
    return candidates;
}
#endif

// The filter of that kernel, the plain one for a kernel this build lacks;
// Avx2 takes the SSE2 lanes. The query is formed before the choice, so that
// the compiler forms it once before the caller's loop over the groups, as it
// would without one.
inline std::uint32_t PerpendicularCandidatesWith(Kernel kernel, const PointLanes& lanes, int first, int count,
                                                 std::uint16_t dx, std::uint16_t dy, std::uint16_t level)
{
#if defined(__SSE2__)
    const LaneQuery query = QueryLanes(dx, dy, level);
    if (kernel != Kernel::Plain) [[likely]]
    {
        return PerpendicularCandidatesSse2(lanes, first, count, query);
    }
#endif
    (void)kernel;
    return PerpendicularCandidatesPlain(lanes, first, count, dx, dy, level);
}

} // namespace PointsDetail

inline std::int16_t FindIndexed(const PointIndex& index, std::int16_t x, std::int16_t y, std::int16_t start)
{
    const std::uint32_t key = PointsDetail::Key(x, y);
    int slot = PointsDetail::Slot(key);
    // At most MaxPoints slots are taken, so an empty one ends every search.
    while (index.first[slot] != 0)
    {
        if (index.keys[slot] == key)
        {
            // The first of the run at or after start, if the run reaches that far.
            const std::int16_t lowest = index.first[slot] > start ? index.first[slot] : start;
            return lowest <= index.last[slot] ? lowest : 0;
        }
        slot = (slot + 1) % IndexSlots;
    }
    return 0;
}

inline std::uint32_t PerpendicularCandidates(const PointLanes& lanes, int first, int count, std::uint16_t dx,
                                             std::uint16_t dy, std::uint16_t level)
{
    return PointsDetail::PerpendicularCandidatesWith(ActiveKernel(), lanes, first, count, dx, dy, level);
}
