// Which body of each vector kernel the layer and the programs run: the plain
// one, the one of 16-character (SSE2) steps, or the one of 32-character (AVX2)
// steps. It is chosen once, on the first call that asks, from what the
// processor has and what BATCHPROGRAMS_KERNEL asks for; a kernel the processor
// lacks is never taken. Each question has a function that takes the kernel
// and runs its body (ClassifyWith, PositionInWith and the like), and its
// callers pass it ActiveKernel; the line scan keeps the body that
// ActiveKernel names in a pointer (LineScan.h). A build without SSE2 has the
// plain bodies alone.
#pragma once

#include <cstdint>

enum class Kernel : std::uint8_t
{
    // 0 stands for not chosen yet.
    Plain = 1,
    Sse2 = 2,
    Avx2 = 3,
};

// What the processor offers, as far as this build can use it: the
// instruction sets that the processor reports (the C library may leave out
// those it finds unusable), and whether the system saves the 32-byte
// registers when it switches tasks (the register state it enabled, which
// XGETBV reads), without which no AVX instruction may run.
struct ProcessorFeatures
{
    bool sse2;
    bool avx;
    bool avx2;
    bool savesAvxRegisters;
};

// The best kernel that the features allow, up to the one that request names
// ("plain", "sse2" or "avx2"); no request, or one of another name, asks for
// the best.
Kernel ChooseKernel(ProcessorFeatures features, const char* request);

// The features of the processor running this build. A Windows build reports
// no AVX2: its compiler does not align the stack for a spilled 32-byte
// register.
ProcessorFeatures HostFeatures();

namespace TextFileDetail
{

extern Kernel chosenKernel;
[[gnu::cold]] Kernel ChooseKernelNow();

} // namespace TextFileDetail

// The kernel of this run: a load and a test where it is asked, so that a
// question asked for every line or group costs no call to choose its body.
inline Kernel ActiveKernel()
{
    const Kernel kernel = TextFileDetail::chosenKernel;
    return kernel != Kernel{} ? kernel : TextFileDetail::ChooseKernelNow();
}

// Whether this processor and build can run the kernel: the kernels are
// ordered, each needing what the one before it needs.
inline bool CanRunKernel(Kernel kernel)
{
    return kernel <= ChooseKernel(HostFeatures(), nullptr);
}
