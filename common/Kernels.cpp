#include "common/Kernels.h"

#include <cstdlib>
#include <cstring>
// The C library's header is C that g++ takes and clang++ does not.
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define BATCHPROGRAMS_LIBC_FEATURES 1
#endif

// Zero until the first call of ActiveKernel, whenever that comes: a constant
// initialisation, so that no caller can find it unset by the start-up order.
Kernel TextFileDetail::chosenKernel = Kernel{};

Kernel ChooseKernel(ProcessorFeatures features, const char* request)
{
    // The 32-character body takes AVX2 instructions, and AVX for the
    // register state the system must save.
    const Kernel best = features.avx2 && features.avx ? Kernel::Avx2
                        : features.sse2               ? Kernel::Sse2
                                                      : Kernel::Plain;
    Kernel asked = Kernel::Avx2;
    if (request != nullptr && std::strcmp(request, "plain") == 0)
    {
        asked = Kernel::Plain;
    }
    else if (request != nullptr && std::strcmp(request, "sse2") == 0)
    {
        asked = Kernel::Sse2;
    }
    return asked < best ? asked : best;
}

ProcessorFeatures HostFeatures()
{
#if defined(BATCHPROGRAMS_LIBC_FEATURES)
    // The C library has asked the processor already at start-up. Asking it
    // again costs a short run a share of its time that shows, on a host that
    // traps each such question.
    return {CPU_FEATURE_ACTIVE(SSE2), CPU_FEATURE_ACTIVE(AVX), CPU_FEATURE_ACTIVE(AVX2)};
#elif defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const bool sse2 = __builtin_cpu_supports("sse2") != 0;
    const bool avx = __builtin_cpu_supports("avx") != 0;
#if defined(_WIN32)
    const bool avx2 = false;
#else
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
    return {sse2, avx, avx2};
#else
    return {false, false, false};
#endif
}

Kernel TextFileDetail::ChooseKernelNow()
{
    chosenKernel = ChooseKernel(HostFeatures(), std::getenv("BATCHPROGRAMS_KERNEL"));
    return chosenKernel;
}
