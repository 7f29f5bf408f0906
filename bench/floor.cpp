// The I/O floor of one run: reads input.txt PASSES times in the programs'
// block size, then writes the program's own output to output.txt in blocks of
// 128 characters, and computes nothing. It is built once for each workload,
// with that workload's output built in (FLOOR_OUTPUT names the file), so that
// getting the output costs no system call.
//   floor PASSES
#include <fcntl.h>
#include <unistd.h>

#ifndef FLOOR_OUTPUT
#error "FLOOR_OUTPUT must name the output to write"
#endif

asm(".section .rodata\n"
    ".global floorOutput\n"
    "floorOutput:\n"
    ".incbin \"" FLOOR_OUTPUT "\"\n"
    ".global floorOutputEnd\n"
    "floorOutputEnd:\n"
    ".previous\n");

extern "C" const unsigned char floorOutput[];
extern "C" const unsigned char floorOutputEnd[];

namespace
{

constexpr int ReadBlockSize = 65536;
constexpr int WriteBlockSize = 128;

unsigned char buffer[ReadBlockSize];

} // namespace

int main(int argc, char** argv)
{
    int passes = 1;
    if (argc > 1)
    {
        passes = 0;
        for (const char* digit = argv[1]; *digit >= '0' && *digit <= '9'; ++digit)
        {
            passes = passes * 10 + (*digit - '0');
        }
    }
    for (int pass = 0; pass < passes; ++pass)
    {
        const int handle = open("input.txt", O_RDONLY | O_CLOEXEC);
        if (handle < 0)
        {
            return 1;
        }
        // A short read is the end of a regular file: no reader needs less.
        while (read(handle, buffer, ReadBlockSize) == ReadBlockSize)
        {
        }
        close(handle);
    }
    const int handle = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (handle < 0)
    {
        return 1;
    }
    const unsigned char* block = floorOutput;
    while (floorOutputEnd - block >= WriteBlockSize)
    {
        if (write(handle, block, WriteBlockSize) != WriteBlockSize)
        {
            return 1;
        }
        block += WriteBlockSize;
    }
    if (block < floorOutputEnd && write(handle, block, static_cast<size_t>(floorOutputEnd - block)) < 0)
    {
        return 1;
    }
    return close(handle) == 0 ? 0 : 1;
}
