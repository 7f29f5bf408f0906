// The common case of the operations on a line's text that a program calls
// for every line, inline; the rest is in Strings.cpp.
#pragma once

#include "common/TextFile.h"

#include "common/Digits.h"
#include "common/Kernels.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextFileDetail
{

// Pure: they read the text alone, so that a caller's repeated question is
// answered once.
[[gnu::pure]] std::int16_t ParseIntValueInFull(TextView text);

// The kernels of PositionIn, with its signature. The plain one asks the C
// library; the SSE2 one first looks at sixteen characters, where most
// characters looked for stand, and reads up to sixteen from the text's start
// whatever its length.
[[gnu::pure]] int PositionInPlain(TextView text, unsigned char character);

#if defined(__SSE2__)
inline int PositionInSse2(TextView text, unsigned char character)
{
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
    return PositionInPlain(text, character);
}
#endif

// PositionIn by that kernel, the plain one for a kernel this build lacks;
// Avx2 takes the SSE2 one.
inline int PositionInWith(Kernel kernel, TextView text, unsigned char character)
{
#if defined(__SSE2__)
    if (kernel != Kernel::Plain) [[likely]]
    {
        return PositionInSse2(text, character);
    }
#endif
    (void)kernel;
    return PositionInPlain(text, character);
}

// The kernels of a run's length: how many of the first count characters of
// text are the character, from the first on, eight at a time in a word or
// sixteen in an SSE2 compare. Neither reads past the count. Inline, so that
// the padding of a number costs no call to count.
inline int RunLengthPlain(const unsigned char* text, int count, unsigned char character)
{
    int run = 0;
    const std::uint64_t pattern = 0x0101010101010101u * character;
    while (count - run >= 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, text + run, sizeof word);
        const std::uint64_t differ = word ^ pattern;
        if (differ != 0)
        {
            return run + std::countr_zero(differ) / 8;
        }
        run += 8;
    }
    while (run < count && text[run] == character)
    {
        ++run;
    }
    return run;
}

#if defined(__SSE2__)
inline int RunLengthSse2(const unsigned char* text, int count, unsigned char character)
{
    if (count < 16)
    {
        return RunLengthPlain(text, count, character);
    }
    const __m128i characters = _mm_set1_epi8(static_cast<char>(character));
    // A bit for each of sixteen characters, set where it is the character.
    const auto alike = [characters](const unsigned char* place)
    {
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(place)), characters)));
    };
    int run = 0;
    for (; count - run >= 16; run += 16)
    {
        if (const unsigned same = alike(text + run); same != 0xFFFFu)
        {
            return run + std::countr_one(same);
        }
    }
    // The last sixteen again, overlapping: those already looked at are alike.
    if (run < count)
    {
        const unsigned same = alike(text + count - 16);
        return same != 0xFFFFu ? count - 16 + std::countr_one(same) : count;
    }
    return run;
}
#endif

#if defined(__SSE2__)
// The AVX2 kernel, 128 characters a step, out of line in StringsAvx2.cpp:
// a count of at least 32. Like the others it reads nothing past the count.
int RunLengthAvx2(const unsigned char* text, int count, unsigned char character);
#endif

// The run's length by that kernel, the plain one for a kernel this build
// lacks; below 32 characters Avx2 takes the SSE2 one.
inline int RunLengthWith(Kernel kernel, const unsigned char* text, int count, unsigned char character)
{
#if defined(__SSE2__)
    if (kernel == Kernel::Avx2 && count >= 32)
    {
        return RunLengthAvx2(text, count, character);
    }
    if (kernel != Kernel::Plain) [[likely]]
    {
        return RunLengthSse2(text, count, character);
    }
#endif
    (void)kernel;
    return RunLengthPlain(text, count, character);
}

} // namespace TextFileDetail

inline int PositionIn(TextView text, unsigned char character)
{
    return TextFileDetail::PositionInWith(ActiveKernel(), text, character);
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
