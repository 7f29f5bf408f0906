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
int LineEndPlain(const unsigned char* text, int count);
#if defined(__SSE2__)
int LineEndSse2(const unsigned char* text, int count);
int LineEndAvx2(const unsigned char* text, int count);
#endif

// The kernel of that name, the plain one for a kernel this build lacks.
int (*LineEndKernel(Kernel kernel))(const unsigned char* text, int count);

// The kernel of the run, asked once a line. It starts at one that takes the
// run's kernel from ActiveKernel on the first call, puts it here and hands
// the call on: a line then costs one call through the pointer, where a test
// of the kernel and a direct call cost six instructions more.
extern int (*lineEndScan)(const unsigned char* text, int count);

inline int LineEnd(const unsigned char* text, int count)
{
    return lineEndScan(text, count);
}

} // namespace TextFileDetail
