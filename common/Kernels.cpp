#include "common/Kernels.h"

#include <cstdlib>
#include <cstring>
// The C library's header is C that g++ takes and clang++ does not.
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define BATCHPROGRAMS_LIBC_FEATURES 1
#elif defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// Zero until the first call of ActiveKernel, whenever that comes: a constant
// initialisation, so that no caller can find it unset by the start-up order.
Kernel TextFileDetail::chosenKernel = Kernel{};

Kernel ChooseKernel(ProcessorFeatures features, const char* request)
{
    // The 32-character body takes AVX2 instructions, which need AVX itself
    // and the system's saving of the registers they use.
    const bool avx2 = features.avx2 && features.avx && features.savesAvxRegisters;
    const Kernel best = avx2 ? Kernel::Avx2 : features.sse2 ? Kernel::Sse2 : Kernel::Plain;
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

#if defined(__x86_64__) || defined(__i386__)
namespace
{

// Whether the system has enabled the SSE and AVX register state (bits 1 and
// 2 of XCR0), so that it saves the 32-byte registers; XGETBV may run only
// where the processor reports OSXSAVE.
bool SavesAvxRegisters(bool osxsave)
{
    if (!osxsave)
    {
        return false;
    }
    unsigned low = 0;
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6u) == 6u;
}

} // namespace
#endif

ProcessorFeatures HostFeatures()
{
#if defined(BATCHPROGRAMS_LIBC_FEATURES)
    // The C library has asked the processor already at start-up. Asking it
    // again costs a short run a share of its time that shows, on a host that
    // traps each such question; XGETBV is not trapped.
    return {CPU_FEATURE_ACTIVE(SSE2), CPU_FEATURE_ACTIVE(AVX), CPU_FEATURE_ACTIVE(AVX2),
            SavesAvxRegisters(CPU_FEATURE_PRESENT(OSXSAVE))};
#elif defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    ProcessorFeatures features{false, false, false, false};
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0)
    {
        features.sse2 = (edx & bit_SSE2) != 0;
        features.avx = (ecx & bit_AVX) != 0;
        features.savesAvxRegisters = SavesAvxRegisters((ecx & bit_OSXSAVE) != 0);
    }
#if !defined(_WIN32)
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0)
    {
        features.avx2 = (ebx & bit_AVX2) != 0;
    }
#endif
    return features;
#else
    return {false, false, false, false};
#endif
}

Kernel TextFileDetail::ChooseKernelNow()
{
    chosenKernel = ChooseKernel(HostFeatures(), std::getenv("BATCHPROGRAMS_KERNEL"));
    return chosenKernel;
}
