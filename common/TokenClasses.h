// The classes of 64 characters at once, one bit each, from which the token
// cursor finds where the next number tokens start and end. Two kernels: the
// plain one, and one of 16-character (SSE2) steps on x86 builds.
#pragma once

#include "common/Kernels.h"
#include "common/TextCodes.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextFileDetail
{

// The characters a token cursor covers.
constexpr int CursorSpan = 64;

struct CharacterClasses
{
    // Codes 33 to 255: characters of a token.
    std::uint64_t tokenCharacters;
    // The digits 0 to 9.
    std::uint64_t digits;
    // Code 26.
    std::uint64_t marks;
};

inline CharacterClasses ClassifyPlain(const unsigned char* text)
{
    CharacterClasses classes{0, 0, 0};
    for (int index = 0; index < CursorSpan; ++index)
    {
        const unsigned char character = text[index];
        classes.tokenCharacters |= static_cast<std::uint64_t>(character > Separator) << index;
        classes.digits |= static_cast<std::uint64_t>(character >= '0' && character <= '9') << index;
        classes.marks |= static_cast<std::uint64_t>(character == EndOfFileMark) << index;
    }
    return classes;
}

#if defined(__SSE2__)
inline CharacterClasses ClassifySse2(const unsigned char* text)
{
    CharacterClasses classes{0, 0, 0};
    const __m128i lowest = _mm_set1_epi8(Separator + 1);
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i mark = _mm_set1_epi8(EndOfFileMark);
    for (int part = 0; part < CursorSpan / 16; ++part)
    {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
        const __m128i digitValues = _mm_sub_epi8(characters, zero);
        const auto token = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(characters, lowest), characters)));
        const auto digit = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digitValues, nine), digitValues)));
        const auto marked = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(characters, mark)));
        classes.tokenCharacters |= static_cast<std::uint64_t>(token) << (16 * part);
        classes.digits |= static_cast<std::uint64_t>(digit) << (16 * part);
        classes.marks |= static_cast<std::uint64_t>(marked) << (16 * part);
    }
    return classes;
}
#endif

// The classes by that kernel, the plain one for a kernel this build lacks;
// Avx2 takes the SSE2 steps.
inline CharacterClasses ClassifyWith(Kernel kernel, const unsigned char* text)
{
#if defined(__SSE2__)
    if (kernel != Kernel::Plain) [[likely]]
    {
        return ClassifySse2(text);
    }
#endif
    (void)kernel;
    return ClassifyPlain(text);
}

// The classes by the run's kernel.
inline CharacterClasses Classify(const unsigned char* text)
{
    return ClassifyWith(ActiveKernel(), text);
}

} // namespace TextFileDetail
