#include "common/Kernels.h"

#include "common/LineScan.h"
#include "common/Strings.h"
#include "common/TextFile.h"
#include "common/TokenClasses.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

TEST(ChooseKernel, TakesTheBestTheProcessorHasUpToTheOneAsked)
{
    struct Case
    {
        const char* what;
        ProcessorFeatures features;
        const char* request;
        Kernel kernel;
    };
    const ProcessorFeatures none{false, false, false, false};
    const ProcessorFeatures sse2{true, false, false, true};
    const ProcessorFeatures avx{true, true, false, true};
    const ProcessorFeatures avx2{true, true, true, true};
    const Case cases[] = {
        {"no vector unit", none, nullptr, Kernel::Plain},
        {"no vector unit, avx2 asked", none, "avx2", Kernel::Plain},
        {"no vector unit, sse2 asked", none, "sse2", Kernel::Plain},
        {"SSE2 only", sse2, nullptr, Kernel::Sse2},
        {"SSE2 only, avx2 asked", sse2, "avx2", Kernel::Sse2},
        {"SSE2 only, plain asked", sse2, "plain", Kernel::Plain},
        {"AVX without AVX2", avx, nullptr, Kernel::Sse2},
        {"AVX without AVX2, avx2 asked", avx, "avx2", Kernel::Sse2},
        {"AVX2", avx2, nullptr, Kernel::Avx2},
        {"AVX2, nothing asked", avx2, "", Kernel::Avx2},
        {"AVX2, avx2 asked", avx2, "avx2", Kernel::Avx2},
        {"AVX2, sse2 asked", avx2, "sse2", Kernel::Sse2},
        {"AVX2, plain asked", avx2, "plain", Kernel::Plain},
        {"AVX2, unknown name", avx2, "avx512", Kernel::Avx2},
        {"AVX2, name in capitals", avx2, "PLAIN", Kernel::Avx2},
        {"SSE2 only, unknown name", sse2, "fast", Kernel::Sse2},
        // A system that does not save the 32-byte registers, and a hypervisor
        // that hides AVX but not AVX2, leave the 16-character steps.
        {"AVX2, registers not saved", {true, true, true, false}, nullptr, Kernel::Sse2},
        {"AVX2, registers not saved, avx2 asked", {true, true, true, false}, "avx2", Kernel::Sse2},
        {"AVX2 without AVX", {true, false, true, true}, nullptr, Kernel::Sse2},
        {"AVX2 without AVX or SSE2", {false, false, true, true}, nullptr, Kernel::Plain},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseKernel(c.features, c.request), c.kernel);
    }
}

#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
// The features come from the C library's record where it keeps one. The
// compiler's runtime reports AVX and AVX2 only where the system saves their
// registers too: with the saving, they must agree.
TEST(HostFeatures, AreThoseTheProcessorReports)
{
    __builtin_cpu_init();
    const ProcessorFeatures features = HostFeatures();
    EXPECT_EQ(features.sse2, __builtin_cpu_supports("sse2") != 0);
    EXPECT_EQ(features.avx && features.savesAvxRegisters, __builtin_cpu_supports("avx") != 0);
    EXPECT_EQ(features.avx2 && features.savesAvxRegisters, __builtin_cpu_supports("avx2") != 0);
}
#endif

// Sets the switch, or removes it for none.
void SetSwitch(const char* value)
{
#if defined(_WIN32)
    _putenv_s("BATCHPROGRAMS_KERNEL", value != nullptr ? value : "");
#else
    if (value != nullptr)
    {
        setenv("BATCHPROGRAMS_KERNEL", value, 1);
    }
    else
    {
        unsetenv("BATCHPROGRAMS_KERNEL");
    }
#endif
}

TEST(ChooseKernel, TheRunTakesTheKernelThatTheSwitchAsks)
{
    const char* const before = std::getenv("BATCHPROGRAMS_KERNEL");
    const std::string saved = before != nullptr ? before : "";
    const Kernel chosen = ActiveKernel();
    for (const char* request : {"plain", "sse2", "avx2", "other"})
    {
        SCOPED_TRACE(request);
        SetSwitch(request);
        TextFileDetail::chosenKernel = Kernel{};
        EXPECT_EQ(ActiveKernel(), ChooseKernel(HostFeatures(), request));
    }
    SetSwitch(before != nullptr ? saved.c_str() : nullptr);
    TextFileDetail::chosenKernel = chosen;
}

struct NamedKernel
{
    const char* name;
    Kernel kernel;
};

const NamedKernel kernels[] = {{"plain", Kernel::Plain}, {"sse2", Kernel::Sse2}, {"avx2", Kernel::Avx2}};

// The kernels this processor and build can run; the others are named on
// standard output, so that a run says what it did not cover.
std::vector<NamedKernel> RunnableKernels()
{
    for (const NamedKernel& kernel : kernels)
    {
        if (ActiveKernel() == kernel.kernel)
        {
            std::printf("the run's kernel: %s\n", kernel.name);
        }
    }
    std::vector<NamedKernel> runnable;
    for (const NamedKernel& kernel : kernels)
    {
        if (CanRunKernel(kernel.kernel))
        {
            runnable.push_back(kernel);
        }
        else
        {
            std::printf("kernel %s not run: this processor or build lacks it\n", kernel.name);
        }
    }
    return runnable;
}

unsigned Draw(unsigned& state, unsigned limit)
{
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % limit;
}

TEST(LineEnd, EveryKernelFindsTheFirstCrOrCodeTwentySix)
{
    // Codes around 13 and 26 stand before the end, which the scans must pass
    // over; the end lies at every place of a 16-, 32-, 64- and 128-character
    // step, and past the count too.
    const unsigned char noise[] = {'a', 0, 10, 12, 14, 25, 27, 32, 141, 154};
    constexpr int Size = 400;
    static unsigned char text[Size + ViewSlack];
    for (const NamedKernel& kernel : RunnableKernels())
    {
        SCOPED_TRACE(kernel.name);
        const auto scan = TextFileDetail::LineEndKernel(kernel.kernel);
        unsigned seed = 7;
        for (int count = 0; count <= 330; ++count)
        {
            for (int end = 0; end <= count + 130 && end < Size; ++end)
            {
                for (unsigned char mark : {13, 26})
                {
                    // Half of the texts are plain letters, where nothing but
                    // the end passes a first coarse test.
                    for (int i = 0; i < Size + ViewSlack; ++i)
                    {
                        text[i] = end % 2 == 0 ? 'a' : noise[Draw(seed, sizeof noise)];
                    }
                    text[end] = mark;
                    const int expected = end < count ? end : count;
                    ASSERT_EQ(scan(text, count), expected) << "count " << count << ", end " << end;
                }
            }
        }
    }
}

TEST(LineEndWord, EveryKernelGivesTheWordOfThePlainOne)
{
    // The end at every place of four words and past the block's filled
    // characters, searched from every place up to it: at a word's first and
    // last character, on the block's last character, in the word that lies
    // across filled, and behind codes up to 26 that the coarse test of a
    // vector kernel passes on. Another end may stand anywhere.
    const unsigned char noise[] = {'a', 0, 10, 12, 14, 25, 27, 32, 141, 154};
    constexpr int Size = 256;
    alignas(64) static unsigned char buffer[Size + ViewSlack];
    const int filleds[] = {1, 2, 63, 64, 65, 127, 128, 129, 130, 191, 192, 200, 255, 256};
    for (const NamedKernel& kernel : RunnableKernels())
    {
        SCOPED_TRACE(kernel.name);
        const auto words = TextFileDetail::LineEndWordKernel(kernel.kernel);
        unsigned seed = 11;
        for (int filled : filleds)
        {
            for (int end = 0; end < Size + 64; ++end)
            {
                for (unsigned char& character : buffer)
                {
                    character = end % 2 == 0 ? 'a' : noise[Draw(seed, sizeof noise)];
                }
                buffer[end] = Draw(seed, 2) == 0 ? 13 : 26;
                if (Draw(seed, 4) == 0)
                {
                    buffer[Draw(seed, Size + 64)] = 13;
                }
                const int froms[] = {0,      1,          62,       63,       64,      65,
                                     127,    128,        129,      191,      192,     filled - 1,
                                     filled, filled + 1, end - 64, end - 63, end - 1, end};
                for (int from : froms)
                {
                    if (from < 0 || from > end)
                    {
                        continue;
                    }
                    // The plain kernel against the question itself: the first
                    // end from from on in a word that starts before filled.
                    int expected = from;
                    while (expected < ((filled - 1) | 63) + 1 && buffer[expected] != 13 &&
                           buffer[expected] != 26)
                    {
                        ++expected;
                    }
                    const TextFileDetail::LineEndWord plainWord =
                        TextFileDetail::LineEndWordPlain(buffer, from, filled);
                    const std::uint64_t plain = plainWord.ends;
                    const int plainStart = plainWord.start;
                    const TextFileDetail::LineEndWord word = words(buffer, from, filled);
                    const std::uint64_t mask = word.ends;
                    const int start = word.start;
                    if (expected <= ((filled - 1) | 63) && expected >= from)
                    {
                        ASSERT_EQ(plainStart, expected & ~63) << "filled " << filled << ", from " << from;
                        ASSERT_EQ(plainStart + std::countr_zero(plain), expected);
                        ASSERT_EQ(mask, plain) << "filled " << filled << ", end " << end << ", from " << from;
                        ASSERT_EQ(start, plainStart)
                            << "filled " << filled << ", end " << end << ", from " << from;
                    }
                    else
                    {
                        ASSERT_EQ(plain, 0u) << "filled " << filled << ", from " << from;
                        ASSERT_GE(plainStart, filled);
                        ASSERT_EQ(mask, 0u) << "filled " << filled << ", end " << end << ", from " << from;
                        ASSERT_GE(start, filled);
                    }
                }
            }
        }
    }
}

TEST(TokenClasses, EveryKernelClassifiesAsThePlainOne)
{
    // Every code at every place of the 64, and the edges of each class next
    // to each other.
    const unsigned char edges[] = {0, 25, 26, 27, 32, 33, '/', '0', '9', ':', 127, 128, 200, 255};
    static unsigned char text[TextFileDetail::CursorSpan];
    for (const NamedKernel& kernel : RunnableKernels())
    {
        SCOPED_TRACE(kernel.name);
        unsigned seed = 3;
        for (int code = 0; code < 256; ++code)
        {
            for (int place = 0; place < TextFileDetail::CursorSpan; ++place)
            {
                for (unsigned char& character : text)
                {
                    character = edges[Draw(seed, sizeof edges)];
                }
                text[place] = static_cast<unsigned char>(code);
                const TextFileDetail::CharacterClasses plain = TextFileDetail::ClassifyPlain(text);
                const TextFileDetail::CharacterClasses other =
                    TextFileDetail::ClassifyWith(kernel.kernel, text);
                ASSERT_EQ(other.tokenCharacters, plain.tokenCharacters) << "code " << code << " at " << place;
                ASSERT_EQ(other.digits, plain.digits) << "code " << code << " at " << place;
                ASSERT_EQ(other.marks, plain.marks) << "code " << code << " at " << place;
            }
        }
    }
}

TEST(TokenClasses, ThePlainKernelFollowsTheRules)
{
    static unsigned char text[TextFileDetail::CursorSpan];
    for (int code = 0; code < 256; ++code)
    {
        std::memset(text, 'x', sizeof text);
        text[code % TextFileDetail::CursorSpan] = static_cast<unsigned char>(code);
        const TextFileDetail::CharacterClasses classes = TextFileDetail::ClassifyPlain(text);
        const std::uint64_t bit = std::uint64_t{1} << (code % TextFileDetail::CursorSpan);
        SCOPED_TRACE(code);
        EXPECT_EQ((classes.tokenCharacters & bit) != 0, code > 32);
        EXPECT_EQ((classes.digits & bit) != 0, code >= '0' && code <= '9');
        EXPECT_EQ(classes.marks, code == 26 ? bit : 0u);
        // The other characters are x: token characters, no digits.
        EXPECT_EQ(classes.tokenCharacters | bit, ~std::uint64_t{0});
        EXPECT_EQ(classes.digits & ~bit, 0u);
    }
}

TEST(PositionIn, EveryKernelFindsTheFirstOfTheCharacterWithinTheLength)
{
    // The character at every place of a text of every length around the
    // sixteen that the vector kernel looks at first, and in the slack past
    // the length, where it must not be found; a second one after it, and
    // codes that differ from it in the top bit or the lowest.
    constexpr int Longest = 48;
    static unsigned char text[Longest + ViewSlack];
    for (const NamedKernel& kernel : RunnableKernels())
    {
        SCOPED_TRACE(kernel.name);
        for (const int character : {int{' '}, 0, 255, 128})
        {
            for (int length = 0; length <= Longest; ++length)
            {
                for (int place = 0; place <= length + 16; ++place)
                {
                    for (unsigned char& other : text)
                    {
                        other = static_cast<unsigned char>(&other - text) % 2 == 0 ? character ^ 128
                                                                                   : character ^ 1;
                    }
                    text[place] = character;
                    text[place + 3] = character;
                    const int expected = place < length ? place + 1 : 0;
                    ASSERT_EQ(TextFileDetail::PositionInWith(kernel.kernel, {text, length}, character),
                              expected)
                        << "character " << character << ", length " << length << ", at " << place;
                }
            }
        }
    }
}

TEST(RunLength, EveryKernelCountsTheRunUpToTheFirstOtherCharacter)
{
    // The run broken at every place of every count across the 8- and
    // 16-character steps and the last overlapping sixteen, and of the counts
    // around AVX2's 32- and 128-character steps up to a number's 255
    // characters, or not broken before the count, with the same character
    // after it; by a character that differs in the top bit or the lowest.
    constexpr int Longest = 290;
    std::vector<int> counts;
    for (int count = 0; count <= Longest; ++count)
    {
        if (count <= 70 || count % 32 <= 2 || count % 32 >= 30)
        {
            counts.push_back(count);
        }
    }
    static unsigned char text[Longest + 8];
    for (const NamedKernel& kernel : RunnableKernels())
    {
        SCOPED_TRACE(kernel.name);
        for (const int character : {int{' '}, int{'0'}, 0, 255})
        {
            for (const int breaker : {character ^ 1, character ^ 128})
            {
                for (const int count : counts)
                {
                    for (int place = 0; place <= count + 2; ++place)
                    {
                        std::memset(text, character, sizeof text);
                        text[place] = breaker;
                        const int expected = place < count ? place : count;
                        ASSERT_EQ(TextFileDetail::RunLengthWith(kernel.kernel, text, count, character),
                                  expected)
                            << "character " << character << ", count " << count << ", broken at " << place;
                    }
                }
            }
        }
    }
}

} // namespace
