/*
 * Finds the first CR or code 26 through two function pointers, one for a counted run of characters
 * and one for the 64-character words of a read block. Each pointer starts at a local function that
 * stores the body matching ActiveKernel and passes the call on, so later calls skip the choice.
 * The SSE2 bodies are templates from LineScanVector.h given 16-character operations, while the
 * plain bodies compare one character at a time.
 */
#include "common/LineScan.h"

#include "common/TextCodes.h"
#include "common/TextFile.h"

#if defined(__SSE2__)
#include "common/LineScanVector.h"

#include <emmintrin.h>
#endif

// The vector bodies read beyond the count they are given, so a ViewSlack smaller than that reach
// must stop the build.
static_assert(ViewSlack >= TextFileDetail::LineScanSlack);

namespace
{

using TextFileDetail::CarriageReturn;
using TextFileDetail::EndOfFileMark;

#if defined(__SSE2__)
struct Sse2Vector
{
    static constexpr int Width = 16;

    static __m128i Load(const unsigned char* characters)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters));
    }

    static __m128i Least(__m128i left, __m128i right)
    {
        return _mm_min_epu8(left, right);
    }

    // The unsigned maximum with 26 stays 26 exactly for codes 0 to 26. A tab passes as well as a
    // CR, so true means only that Ends is worth asking.
    static bool AnyUpToMark(__m128i characters)
    {
        const __m128i marks = _mm_set1_epi8(EndOfFileMark);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(characters, marks), marks)) != 0;
    }

    // A bit for each character, set where it is a CR or a code 26.
    static unsigned Ends(__m128i characters)
    {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(characters, _mm_set1_epi8(CarriageReturn)),
                                           _mm_cmpeq_epi8(characters, _mm_set1_epi8(EndOfFileMark)))));
    }
};
#endif

int FirstLineEnd(const unsigned char* text, int count)
{
    // LineEndKernel never gives this function back, so the call below cannot recurse.
    TextFileDetail::lineEndScan = TextFileDetail::LineEndKernel(ActiveKernel());
    return TextFileDetail::lineEndScan(text, count);
}

TextFileDetail::LineEndWord FirstLineEndWord(const unsigned char* buffer, int from, int filled)
{
    TextFileDetail::lineEndWords = TextFileDetail::LineEndWordKernel(ActiveKernel());
    return TextFileDetail::lineEndWords(buffer, from, filled);
}

} // namespace

TextFileDetail::LineEndWord (*TextFileDetail::lineEndWords)(const unsigned char* buffer, int from,
                                                            int filled) = FirstLineEndWord;

TextFileDetail::LineEndWord TextFileDetail::LineEndWordOfRun(const unsigned char* buffer, int from,
                                                             int filled)
{
    return lineEndWords(buffer, from, filled);
}

int (*TextFileDetail::lineEndScan)(const unsigned char* text, int count) = FirstLineEnd;

int TextFileDetail::LineEndPlain(const unsigned char* text, int count)
{
    // A count of 0 reads nothing and comes back as the answer.
    for (int index = 0; index < count; ++index)
    {
        if (text[index] == CarriageReturn || text[index] == EndOfFileMark)
        {
            return index;
        }
    }
    return count;
}

#if defined(__SSE2__)
int TextFileDetail::LineEndSse2(const unsigned char* text, int count)
{
    return LineEndVector<Sse2Vector>(text, count);
}
#endif

int (*TextFileDetail::LineEndKernel(Kernel kernel))(const unsigned char* text, int count)
{
#if defined(__SSE2__)
    if (kernel == Kernel::Avx2)
    {
        return LineEndAvx2;
    }
    if (kernel == Kernel::Sse2)
    {
        return LineEndSse2;
    }
#endif
    (void)kernel;
    return LineEndPlain;
}

namespace
{

std::uint64_t LineEndBitsPlain(const unsigned char* text)
{
    std::uint64_t found = 0;
    // Going down from 63 leaves character n in bit n: a CR at index 5 enters as bit 0 and is
    // shifted five more times.
    for (int index = 63; index >= 0; --index)
    {
        found = found << 1 |
                static_cast<std::uint64_t>(text[index] == CarriageReturn || text[index] == EndOfFileMark);
    }
    return found;
}

} // namespace

TextFileDetail::LineEndWord TextFileDetail::LineEndWordPlain(const unsigned char* buffer, int from,
                                                             int filled)
{
    int at = from & ~63;
    // Drops the ends before from: for from 70, at is 64 and bits 0 to 5 are cleared.
    std::uint64_t wanted = ~std::uint64_t{0} << (from - at);
    std::uint64_t found = 0;
    for (; at < filled; at += 64)
    {
        found = LineEndBitsPlain(buffer + at) & wanted;
        if (found != 0)
        {
            break;
        }
        // Later words start after from, so all their bits count.
        wanted = ~std::uint64_t{0};
    }
    // Without a find, at has passed filled: from 70 with filled 100 gives start 128 and mask 0.
    return {found, at};
}

#if defined(__SSE2__)
TextFileDetail::LineEndWord TextFileDetail::LineEndWordSse2(const unsigned char* buffer, int from, int filled)
{
    return LineEndWordVector<Sse2Vector>(buffer, from, filled);
}
#endif

TextFileDetail::LineEndWord (*TextFileDetail::LineEndWordKernel(Kernel kernel))(const unsigned char* buffer,
                                                                                int from, int filled)
{
#if defined(__SSE2__)
    if (kernel == Kernel::Avx2)
    {
        return LineEndWordAvx2;
    }
    if (kernel == Kernel::Sse2)
    {
        return LineEndWordSse2;
    }
#endif
    (void)kernel;
    return LineEndWordPlain;
}
