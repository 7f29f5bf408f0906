// Compiled for AVX2 alone; run only where the kernel choice finds AVX2. It
// calls no inline function of the layer, which another instruction set shares.
#include "common/Strings.h"

#include <immintrin.h>

namespace
{

// A bit for each of 32 characters, set where it is the character.
unsigned Alike(const unsigned char* place, __m256i characters)
{
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(place)), characters)));
}

} // namespace

int TextFileDetail::RunLengthAvx2(const unsigned char* text, int count, unsigned char character)
{
    const __m256i characters = _mm256_set1_epi8(static_cast<char>(character));
    int run = 0;
    // A padding of some 250 characters: 128 a step, with one test for all.
    for (; count - run >= 128; run += 128)
    {
        const unsigned char* place = text + run;
        const __m256i same = _mm256_and_si256(
            _mm256_and_si256(
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(place)), characters),
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + 32)),
                                  characters)),
            _mm256_and_si256(
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + 64)),
                                  characters),
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + 96)),
                                  characters)));
        if (static_cast<unsigned>(_mm256_movemask_epi8(same)) != ~0u)
        {
            break;
        }
    }
    for (; count - run >= 32; run += 32)
    {
        if (const unsigned same = Alike(text + run, characters); same != ~0u)
        {
            return run + __builtin_ctz(~same);
        }
    }
    // The last 32 again, overlapping: those already looked at are alike.
    if (run < count)
    {
        const unsigned same = Alike(text + count - 32, characters);
        return same != ~0u ? count - 32 + __builtin_ctz(~same) : count;
    }
    return run;
}
