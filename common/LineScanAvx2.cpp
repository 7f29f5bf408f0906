// Compiled for AVX2 alone; run only where the kernel choice finds AVX2.
#include "common/LineScan.h"
#include "common/LineScanVector.h"
#include "common/TextCodes.h"

#include <immintrin.h>

namespace
{

struct Avx2Vector
{
    static constexpr int Width = 32;

    static __m256i Load(const unsigned char* characters)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(characters));
    }

    static __m256i Least(__m256i left, __m256i right)
    {
        return _mm256_min_epu8(left, right);
    }

    static bool AnyUpToMark(__m256i characters)
    {
        const __m256i marks = _mm256_set1_epi8(TextFileDetail::EndOfFileMark);
        return _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(characters, marks), marks)) != 0;
    }

    // A bit for each character, set where it is a CR or a code 26.
    static unsigned Ends(__m256i characters)
    {
        return static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(characters, _mm256_set1_epi8(TextFileDetail::CarriageReturn)),
                            _mm256_cmpeq_epi8(characters, _mm256_set1_epi8(TextFileDetail::EndOfFileMark)))));
    }
};

} // namespace

int TextFileDetail::LineEndAvx2(const unsigned char* text, int count)
{
    return LineEndVector<Avx2Vector>(text, count);
}

TextFileDetail::LineEndWord TextFileDetail::LineEndWordAvx2(const unsigned char* buffer, int from, int filled)
{
    return LineEndWordVector<Avx2Vector>(buffer, from, filled);
}
