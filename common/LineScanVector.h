// The bodies of the vector line scans, over a type of vector operations:
// Vector::Width characters at a time, 128 characters to a step. Included by the
// file of each kernel alone, which compiles it for its instruction set; the
// operations type must have internal linkage there, so that the instances of
// two instruction sets never meet at link time.
#pragma once

#include "common/LineScan.h"

#include <cstdint>

namespace TextFileDetail
{

template <class Vector> int LineEndVector(const unsigned char* text, int count)
{
    constexpr int Step = 4 * Vector::Width;
    static_assert(LineScanSlack >= Step);
    for (int at = 0; at < count; at += Step)
    {
        const auto first = Vector::Load(text + at);
        const auto second = Vector::Load(text + at + Vector::Width);
        const auto third = Vector::Load(text + at + 2 * Vector::Width);
        const auto fourth = Vector::Load(text + at + 3 * Vector::Width);
        // A code up to 26 is rare inside a line: the exact test waits for one.
        if (!Vector::AnyUpToMark(Vector::Least(Vector::Least(first, second), Vector::Least(third, fourth))))
        {
            continue;
        }
        for (int part = at; part < at + Step; part += Vector::Width)
        {
            if (const unsigned found = Vector::Ends(Vector::Load(text + part)); found != 0)
            {
                // A builtin, not std::countr_zero: nothing here may be an
                // inline function that another instruction set shares.
                const int end = part + __builtin_ctz(found);
                return end < count ? end : count;
            }
        }
    }
    return count;
}

// The CR and code 26 bits of the 64 characters at text.
template <class Vector> std::uint64_t LineEndBits(const unsigned char* text)
{
    std::uint64_t found = 0;
    for (int part = 0; part < 64; part += Vector::Width)
    {
        found |= static_cast<std::uint64_t>(Vector::Ends(Vector::Load(text + part))) << part;
    }
    return found;
}

template <class Vector> LineEndWord LineEndWordVector(const unsigned char* buffer, int from, int filled)
{
    static_assert(LineScanSlack >= 128 && 64 % Vector::Width == 0);
    int at = from & ~63;
    // The characters of the first word before from are not asked about.
    std::uint64_t wanted = ~std::uint64_t{0} << (from - at);
    std::uint64_t found = 0;
    // Two words a step; a code up to 26 is rare inside a line, and the exact
    // test waits for one.
    while (at < filled)
    {
        auto least = Vector::Load(buffer + at);
        for (int part = Vector::Width; part < 128; part += Vector::Width)
        {
            least = Vector::Least(least, Vector::Load(buffer + at + part));
        }
        if (Vector::AnyUpToMark(least))
        {
            found = LineEndBits<Vector>(buffer + at) & wanted;
            if (found != 0)
            {
                break;
            }
            at += 64;
            if (at >= filled)
            {
                break;
            }
            found = LineEndBits<Vector>(buffer + at);
            if (found != 0)
            {
                break;
            }
            at += 64;
        }
        else
        {
            at += 128;
        }
        wanted = ~std::uint64_t{0};
    }
    return {found, at};
}

} // namespace TextFileDetail
