// Where a line ends: the first CR or code 26 of a run of characters. The
// reads ask this one question of the text wherever a line ends, and one of
// these kernels answers it.
#pragma once

#include "common/Kernels.h"

namespace TextFileDetail
{

// Characters past the count that a kernel may read: a read block and a
// line's copy keep this many readable after their text.
constexpr int LineScanSlack = 128;

// Each kernel gives the index of the first CR or code 26 among the count
// characters of text, or count when there is none; the vector kernels read up
// to 127 characters beyond them. Sse2 and Avx2 exist on x86 builds only.
// Pure: they read the text alone, so that a read keeps in registers what it
// knows of its block across the scan.
[[gnu::pure]] int LineEndPlain(const unsigned char* text, int count);
#if defined(__SSE2__)
[[gnu::pure]] int LineEndSse2(const unsigned char* text, int count);
[[gnu::pure]] int LineEndAvx2(const unsigned char* text, int count);
#endif

// The scan of that kernel, the plain one for a kernel this build lacks.
inline int LineEndWith(Kernel kernel, const unsigned char* text, int count)
{
#if defined(__SSE2__)
    if (kernel == Kernel::Avx2)
    {
        return LineEndAvx2(text, count);
    }
    if (kernel == Kernel::Sse2)
    {
        return LineEndSse2(text, count);
    }
#endif
    (void)kernel;
    return LineEndPlain(text, count);
}

// The scan of the run's kernel.
inline int LineEnd(const unsigned char* text, int count)
{
    return LineEndWith(ActiveKernel(), text, count);
}

} // namespace TextFileDetail
