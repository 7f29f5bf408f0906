// Where a line ends: the first CR or code 26 of a run of characters. The
// reads ask this one question of the text wherever a line ends, and one of
// these kernels answers it.
#pragma once

#include "common/Kernels.h"

#include <cstdint>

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

// The same question of a read block, in words of 64 characters on its
// 64-character boundaries, so that the line ends of one word are found once
// and kept while the lines inside it are taken (ReadBlock::KeepLineWord).
// Each kernel looks at the word that holds buffer[from] and the words after
// it that start before filled, and gives the start of the first of them that
// holds a CR or a code 26 at from or after it, with those as the bits of the
// mask it returns (bit n for the character at start + n); when none does, a
// start at or past filled and a mask of 0. The bits of a word that lies
// across filled stand for whatever characters follow the block, and the
// vector kernels read up to 127 characters beyond the last word they give.
//
// The answer comes back in registers, not through memory, since the next
// line's place waits for it.
struct LineEndWord
{
    std::uint64_t ends;
    int start;
};

LineEndWord LineEndWordPlain(const unsigned char* buffer, int from, int filled);
#if defined(__SSE2__)
LineEndWord LineEndWordSse2(const unsigned char* buffer, int from, int filled);
LineEndWord LineEndWordAvx2(const unsigned char* buffer, int from, int filled);
#endif

LineEndWord (*LineEndWordKernel(Kernel kernel))(const unsigned char* buffer, int from, int filled);

// The kernel of the run, asked once a line as lineEndScan is.
extern LineEndWord (*lineEndWords)(const unsigned char* buffer, int from, int filled);

// The run's kernel called through the pointer from out of line, declared
// pure: it reads the buffer and writes nothing that a caller reads (its first
// call only sets the pointer and makes the kernel choice, which gives the
// same answer when asked again), so that ReadRest keeps the read state in
// registers across the call.
[[gnu::pure]] LineEndWord LineEndWordOfRun(const unsigned char* buffer, int from, int filled);

} // namespace TextFileDetail
