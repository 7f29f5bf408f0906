// The common case of the operations on a line's text that a program calls
// for every line, inline; the rest is in Strings.cpp.
#pragma once

#include "common/TextFile.h"

#include "common/Digits.h"

#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextFileDetail
{

// Pure: they read the text alone, so that a caller's repeated question is
// answered once.
[[gnu::pure]] int PositionInFull(TextView text, unsigned char character);
[[gnu::pure]] std::int16_t ParseIntValueInFull(TextView text);

} // namespace TextFileDetail

inline int PositionIn(TextView text, unsigned char character)
{
#if defined(__SSE2__)
    // Most characters looked for stand among the first sixteen.
    static_assert(ViewSlack >= 16);
    unsigned alike = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.first)),
                                         _mm_set1_epi8(static_cast<char>(character)))));
    if (text.length < 16)
    {
        alike &= (1u << text.length) - 1;
    }
    if (alike != 0)
    {
        return std::countr_zero(alike) + 1;
    }
    if (text.length <= 16)
    {
        return 0;
    }
#endif
    return TextFileDetail::PositionInFull(text, character);
}

inline std::int16_t ParseIntValue(TextView text)
{
    if (text.length > 0 && static_cast<unsigned>(text.first[0] - '1') <= 8)
    {
        // Up to eight characters from a digit 1 to 9 on are a number only
        // when all are digits; eleven or more are either not all digits or
        // beyond 2147483647, and both fail.
        if (text.length <= 8)
        {
            static_assert(ViewSlack >= 8);
            return TextFileDetail::ShortNumberValue(text.first, text.length);
        }
        if (text.length > 10)
        {
            return 0;
        }
    }
    return TextFileDetail::ParseIntValueInFull(text);
}
