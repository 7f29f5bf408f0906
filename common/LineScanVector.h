// The one body of the vector line scans, over a type of vector operations:
// Vector::Width characters at a time, four vectors to a step. Included by the
// file of each kernel alone, which compiles it for its instruction set; the
// operations type must have internal linkage there, so that the instances of
// two instruction sets never meet at link time.
#pragma once

#include "common/LineScan.h"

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

} // namespace TextFileDetail
