#include "TextFile.h"

#include "Inspection.h"
#include "Platform.h"
#include "TextFileState.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Line ends are looked for 32 characters at a time where the processor
// compares that many at once; it is asked at start-up. Not for Windows: the
// compiler does not align its stack for a 32-byte register that it spills.
#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define TEXTFILE_WIDE_LINE_SCAN 1
#include <immintrin.h>
#endif

int TextFileDetail::pendingError = NoError;

namespace
{

using TextFileDetail::EndOfFileMark;
using TextFileDetail::pendingError;
using TextFileDetail::Separator;

constexpr int EndOfText = -1;
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char LineFeed = 10;
// The one separator that ParseInt passes over.
constexpr unsigned char Blank = 32;
// Only this many characters of a token count.
constexpr int MaxTokenLength = 32;

// The layer's start-up, before main. It does nothing else a program can see.
[[maybe_unused]] const bool hostPrepared = (PrepareHost(), true);

// Only the first failure counts.
void SetError(int number)
{
    if (pendingError == NoError)
    {
        pendingError = number;
    }
}

// The reads and writes check these first, in this order.
bool CanRead(const TextFile& file)
{
    if (pendingError != NoError)
    {
        return false;
    }
    if (file.mode != TextMode::Reading)
    {
        SetError(NotOpenForInput);
        return false;
    }
    return true;
}

bool CanWrite(const TextFile& file)
{
    if (pendingError != NoError)
    {
        return false;
    }
    if (file.mode != TextMode::Writing)
    {
        SetError(NotOpenForOutput);
        return false;
    }
    return true;
}

// A new block, or none: nothing is known yet of where its lines end or its
// tokens lie.
void ForgetBlock(TextFile& file)
{
    file.lineEnd = -1;
    file.tokenEnds = 0;
}

// A failed read ends the readable text; its error stays pending.
[[gnu::noinline]] bool Refill(TextFile& file)
{
    if (file.atPhysicalEnd)
    {
        return false;
    }
    int taken = 0;
    const int number = platform.read(file.handle, file.buffer, ReadBlockSize, taken);
    if (number != NoError || taken <= 0)
    {
        SetError(number);
        file.atPhysicalEnd = true;
        return false;
    }
    file.blockOffset += file.filled;
    file.position = 0;
    file.filled = taken;
    ForgetBlock(file);
    return true;
}

// The next character, unconsumed, or EndOfText at the physical end or at a
// code 26, which is never consumed.
inline int Peek(TextFile& file)
{
    if (file.position == file.filled && !Refill(file))
    {
        return EndOfText;
    }
    const unsigned char character = file.buffer[file.position];
    return character == EndOfFileMark ? EndOfText : character;
}

} // namespace

// The index of the first CR or code 26 among the count characters of text,
// or count when there is none. It reads up to 63 characters beyond them, in
// steps of 64 where the processor compares 16 at once.
int TextFileDetail::LineEndInSixteens(const unsigned char* text, int count)
{
#if defined(__SSE2__)
    static_assert(ViewSlack >= 64);
    const __m128i carriageReturns = _mm_set1_epi8(CarriageReturn);
    const __m128i marks = _mm_set1_epi8(EndOfFileMark);
    const auto load = [](const unsigned char* characters)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters)); };
    const auto ends = [&](__m128i characters)
    {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(characters, carriageReturns), _mm_cmpeq_epi8(characters, marks)))));
    };
    for (int at = 0; at < count; at += 64)
    {
        const __m128i first = load(text + at);
        const __m128i second = load(text + at + 16);
        const __m128i third = load(text + at + 32);
        const __m128i fourth = load(text + at + 48);
        // A code up to 26 is rare inside a line: the exact test waits for one.
        const __m128i least = _mm_min_epu8(_mm_min_epu8(first, second), _mm_min_epu8(third, fourth));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(least, marks), marks)) == 0)
        {
            continue;
        }
        const std::uint64_t found = ends(first) | ends(second) << 16 | ends(third) << 32 | ends(fourth) << 48;
        if (found != 0)
        {
            const int end = at + std::countr_zero(found);
            return end < count ? end : count;
        }
    }
    return count;
#else
    const void* const lineEnd = std::memchr(text, CarriageReturn, static_cast<size_t>(count));
    const int before =
        lineEnd != nullptr ? static_cast<int>(static_cast<const unsigned char*>(lineEnd) - text) : count;
    const void* const mark = std::memchr(text, EndOfFileMark, static_cast<size_t>(before));
    return mark != nullptr ? static_cast<int>(static_cast<const unsigned char*>(mark) - text) : before;
#endif
}

#if defined(TEXTFILE_WIDE_LINE_SCAN)
// LineEndInSixteens 32 characters at a time: it reads up to 127 characters
// beyond the count.
namespace
{

[[gnu::target("avx2")]] inline __m256i Load32(const unsigned char* characters)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(characters));
}

// A bit for each of the 32 characters, set where it is a CR or a code 26.
[[gnu::target("avx2")]] inline std::uint64_t Ends32(__m256i characters)
{
    const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(characters, _mm256_set1_epi8(CarriageReturn)),
                                         _mm256_cmpeq_epi8(characters, _mm256_set1_epi8(EndOfFileMark)));
    return static_cast<unsigned>(_mm256_movemask_epi8(ends));
}

} // namespace

[[gnu::target("avx2")]] int TextFileDetail::LineEndInThirtyTwos(const unsigned char* text, int count)
{
    static_assert(ViewSlack >= 128);
    const __m256i marks = _mm256_set1_epi8(EndOfFileMark);
    const auto load = Load32;
    const auto ends = Ends32;
    for (int at = 0; at < count; at += 128)
    {
        const __m256i first = load(text + at);
        const __m256i second = load(text + at + 32);
        const __m256i third = load(text + at + 64);
        const __m256i fourth = load(text + at + 96);
        const __m256i least = _mm256_min_epu8(_mm256_min_epu8(first, second), _mm256_min_epu8(third, fourth));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(least, marks), marks)) == 0)
        {
            continue;
        }
        // The first of the four with a CR or a code 26, if any.
        for (int part = at; part < at + 128; part += 32)
        {
            if (const std::uint64_t found = ends(load(text + part)); found != 0)
            {
                const int end = part + std::countr_zero(found);
                return end < count ? end : count;
            }
        }
    }
    return count;
}

namespace
{

const bool wideLineScan = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);

} // namespace
#endif

#if !defined(TEXTFILE_WIDE_LINE_SCAN)
int TextFileDetail::LineEndInThirtyTwos(const unsigned char* text, int count)
{
    return LineEndInSixteens(text, count);
}
#endif

bool TextFileDetail::WideLineScan()
{
#if defined(TEXTFILE_WIDE_LINE_SCAN)
    return wideLineScan;
#else
    return false;
#endif
}

int (*const TextFileDetail::LineEndIn)(const unsigned char* text,
                                       int count) = WideLineScan() ? LineEndInThirtyTwos : LineEndInSixteens;

namespace
{

// The held characters count as passed on even when the file system refuses
// them.
void PassOn(TextFile& file)
{
    if (file.held == 0)
    {
        return;
    }
    int taken = 0;
    const int number = platform.write(file.handle, file.buffer, file.held, taken);
    if (number != NoError)
    {
        SetError(number);
    }
    else if (taken < file.held)
    {
        SetError(DiskFull);
    }
    file.held = 0;
}

// Each block goes to the file the moment its last character is written; after
// a failure the rest of the characters are dropped.
void PutAcrossBlocks(TextFile& file, const unsigned char* characters, int count)
{
    while (count > 0)
    {
        int room = WriteBlockSize - file.held;
        const int part = count < room ? count : room;
        std::memcpy(file.buffer + file.held, characters, static_cast<size_t>(part));
        file.held += part;
        characters += part;
        count -= part;
        if (file.held == WriteBlockSize)
        {
            PassOn(file);
            if (pendingError != NoError)
            {
                return;
            }
        }
    }
}

// Most writes are a few characters that leave the block unfinished; they are
// copied in place without a call.
inline void Put(TextFile& file, const unsigned char* characters, int count)
{
    if (file.held + count >= WriteBlockSize || count > 8)
    {
        PutAcrossBlocks(file, characters, count);
        return;
    }
    unsigned char* target = file.buffer + file.held;
    for (int index = 0; index < count; ++index)
    {
        target[index] = characters[index];
    }
    file.held += count;
}

#if defined(__SSE2__)
// Sixteen characters compared at once with one character: a bit for each, set
// where they are equal.
inline unsigned EqualMask(const unsigned char* text, __m128i characters)
{
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), characters)));
}
#endif

// How many of the first count characters of text are the character, from the
// first on; sixteen at a time where the processor compares that many at once.
inline int RunLength(const unsigned char* text, int count, unsigned char character)
{
    int run = 0;
#if defined(__SSE2__)
    if (count >= 16)
    {
        const __m128i characters = _mm_set1_epi8(static_cast<char>(character));
        for (; count - run >= 16; run += 16)
        {
            if (const unsigned alike = EqualMask(text + run, characters); alike != 0xFFFFu)
            {
                return run + std::countr_one(alike);
            }
        }
        // The last sixteen again, overlapping: those already looked at are alike.
        if (run < count)
        {
            const unsigned alike = EqualMask(text + count - 16, characters);
            return alike != 0xFFFFu ? count - 16 + std::countr_one(alike) : count;
        }
        return run;
    }
#endif
    const std::uint64_t pattern = 0x0101010101010101u * character;
    while (count - run >= 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, text + run, sizeof word);
        const std::uint64_t differ = word ^ pattern;
        if (differ != 0)
        {
            return run + std::countr_zero(differ) / 8;
        }
        run += 8;
    }
    while (run < count && text[run] == character)
    {
        ++run;
    }
    return run;
}

// The characters a token cursor covers.
constexpr int CursorSpan = 64;

// The CursorSpan characters at text, one bit each.
struct CharacterClasses
{
    // Codes 33 to 255.
    std::uint64_t tokenCharacters;
    // The digits 0 to 9.
    std::uint64_t digits;
    // Code 26.
    std::uint64_t marks;
};

// Sixteen characters at a time where the processor compares that many at once.
inline CharacterClasses Classify(const unsigned char* text)
{
    CharacterClasses classes{0, 0, 0};
#if defined(__SSE2__)
    const __m128i lowest = _mm_set1_epi8(Separator + 1);
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i mark = _mm_set1_epi8(EndOfFileMark);
    for (int part = 0; part < CursorSpan / 16; ++part)
    {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
        const __m128i digitValues = _mm_sub_epi8(characters, zero);
        const auto token = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(characters, lowest), characters)));
        const auto digit = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digitValues, nine), digitValues)));
        const auto marked = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(characters, mark)));
        classes.tokenCharacters |= static_cast<std::uint64_t>(token) << (16 * part);
        classes.digits |= static_cast<std::uint64_t>(digit) << (16 * part);
        classes.marks |= static_cast<std::uint64_t>(marked) << (16 * part);
    }
#else
    for (int index = 0; index < CursorSpan; ++index)
    {
        const unsigned char character = text[index];
        classes.tokenCharacters |= static_cast<std::uint64_t>(character > Separator) << index;
        classes.digits |= static_cast<std::uint64_t>(character >= '0' && character <= '9') << index;
        classes.marks |= static_cast<std::uint64_t>(character == EndOfFileMark) << index;
    }
#endif
    return classes;
}

int HexDigit(unsigned char character)
{
    if (character >= '0' && character <= '9')
    {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F')
    {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f')
    {
        return character - 'a' + 10;
    }
    return -1;
}

// The number grammar: an optional sign, then decimal digits up to 2147483647
// or $ and hexadecimal digits up to FFFFFFFF, using every character. On
// failure stop is the 0-based index of the character where the conversion
// stopped, or length when the text ran out.
bool ConvertNumber(const unsigned char* text, int length, std::int16_t& value, int& stop)
{
    int index = 0;
    bool negative = false;
    if (index < length && (text[index] == '+' || text[index] == '-'))
    {
        negative = text[index] == '-';
        ++index;
    }
    const bool hexadecimal = index < length && text[index] == '$';
    if (hexadecimal)
    {
        ++index;
    }
    if (index == length)
    {
        stop = length;
        return false;
    }
    // Leading zeros leave the magnitude at 0 and can make nothing fail.
    index += RunLength(text + index, length - index, '0');
    std::uint32_t magnitude = 0;
    for (; index < length; ++index)
    {
        if (hexadecimal)
        {
            const int digit = HexDigit(text[index]);
            if (digit < 0 || magnitude > 0x0FFFFFFFu)
            {
                stop = index;
                return false;
            }
            magnitude = magnitude * 16 + static_cast<std::uint32_t>(digit);
        }
        else
        {
            const int digit = text[index] - '0';
            // Beyond 2147483647 the conversion fails.
            if (digit < 0 || digit > 9 || magnitude > 214748364u || (magnitude == 214748364u && digit > 7))
            {
                stop = index;
                return false;
            }
            magnitude = magnitude * 10 + static_cast<std::uint32_t>(digit);
        }
    }
    if (negative)
    {
        magnitude = 0u - magnitude;
    }
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude & 0xFFFFu));
    return true;
}

bool IsNonZeroDigit(unsigned char character)
{
    return static_cast<unsigned>(character - '1') <= 8;
}

// The value that the number grammar gives for count characters from a digit
// 1 to 9 on, or 0 where it fails; ViewSlack characters after them are read.
std::int16_t ValueFromDigit(const unsigned char* text, int count)
{
    // Eleven characters or more are either not all digits or beyond
    // 2147483647: both fail.
    if (count > 10)
    {
        return 0;
    }
    if (count > 8)
    {
        std::int16_t value = 0;
        int stop = 0;
        return ConvertNumber(text, count, value, stop) ? value : 0;
    }
    return TextFileDetail::ShortNumberValue(text, count);
}

// ReadInt for every token: one that crosses a block, one of more than 32
// characters, one that is not plain digits.
[[gnu::noinline]] std::int16_t ReadAnyInt(TextFile& file)
{
    if (!CanRead(file))
    {
        return 0;
    }
    int character = Peek(file);
    while (character != EndOfText && character <= Separator)
    {
        ++file.position;
        character = Peek(file);
    }
    if (character == EndOfText)
    {
        return 0;
    }
    // A token that ends inside the block is converted where it stands.
    const unsigned char* const start = file.buffer + file.position;
    const unsigned char* const end = file.buffer + file.filled;
    const unsigned char* next = start;
    while (next != end && *next > Separator)
    {
        ++next;
    }
    const int length = static_cast<int>(next - start);
    std::int16_t value = 0;
    int stop = 0;
    if (next < end && length <= MaxTokenLength)
    {
        file.position += length;
        if (!ConvertNumber(start, length, value, stop))
        {
            SetError(InvalidNumber);
            return 0;
        }
        return value;
    }
    unsigned char token[MaxTokenLength];
    int kept = 0;
    while (character != EndOfText && character > Separator)
    {
        if (kept < MaxTokenLength)
        {
            token[kept++] = static_cast<unsigned char>(character);
        }
        ++file.position;
        character = Peek(file);
    }
    if (pendingError != NoError)
    {
        return 0;
    }
    if (!ConvertNumber(token, kept, value, stop))
    {
        SetError(InvalidNumber);
        return 0;
    }
    return value;
}

void CopyName(TextFile& file, const char* name)
{
    size_t length = std::strlen(name);
    if (length > MaxNameLength)
    {
        length = MaxNameLength;
    }
    std::memcpy(file.name, name, length);
    file.name[length] = '\0';
}

// A stable number for a source file, from its name without the directory, so
// that the location does not depend on where the tree was built.
std::uint16_t SourceNumber(const char* path)
{
    const char* name = path;
    for (const char* character = path; *character != '\0'; ++character)
    {
        if (*character == '/' || *character == '\\')
        {
            name = character + 1;
        }
    }
    std::uint32_t hash = 2166136261u;
    for (const char* character = name; *character != '\0'; ++character)
    {
        hash = (hash ^ static_cast<unsigned char>(*character)) * 16777619u;
    }
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

void PutHex(char* text, std::uint16_t value)
{
    const char digits[] = "0123456789ABCDEF";
    for (int place = 3; place >= 0; --place)
    {
        text[place] = digits[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
}

} // namespace

void OpenRead(TextFile& file, const char* name)
{
    if (file.mode != TextMode::Closed)
    {
        CloseFile(file);
    }
    CopyName(file, name);
    const int number = platform.openRead(file.name, file.handle);
    if (number != NoError)
    {
        SetError(number);
        return;
    }
    file.mode = TextMode::Reading;
    file.position = 0;
    file.filled = 0;
    file.blockOffset = 0;
    file.atPhysicalEnd = false;
    ForgetBlock(file);
}

void OpenWrite(TextFile& file, const char* name)
{
    if (file.mode != TextMode::Closed)
    {
        CloseFile(file);
    }
    CopyName(file, name);
    const int number = platform.openWrite(file.name, file.handle);
    if (number != NoError)
    {
        SetError(number);
        return;
    }
    file.mode = TextMode::Writing;
    file.held = 0;
}

// A token that runs past the span is left for the next cursor, which starts
// at the separators before it. Near the end of the block, and with a code 26
// ahead, the whole operation reads on without a cursor.
bool TextFileDetail::FindTokens(TextFile& file)
{
    file.tokenEnds = 0;
    if (pendingError != NoError || file.mode != TextMode::Reading || file.filled - file.position < CursorSpan)
    {
        return false;
    }
    const CharacterClasses classes = Classify(file.buffer + file.position);
    if (classes.marks != 0)
    {
        return false;
    }
    // The character before position is already consumed: a token character
    // at position starts a token.
    const std::uint64_t tokens = classes.tokenCharacters;
    file.tokenBase = file.position;
    file.tokenCursor = file.position;
    file.tokenStarts = tokens & ~(tokens << 1);
    file.tokenEnds = ~tokens & (tokens << 1);
    // The fifth character of a token marks it as long, like a character that
    // is no digit.
    const std::uint64_t fifth = tokens & tokens << 1 & tokens << 2 & tokens << 3 & tokens << 4;
    file.tokenOthers = (tokens & ~classes.digits) | fifth;
    return file.tokenEnds != 0;
}

// What the inline ReadInt does not take: plain digits of up to nine
// characters near the end of the block are still read where they stand.
std::int16_t TextFileDetail::ReadIntInFull(TextFile& file)
{
    if (pendingError == NoError && file.mode == TextMode::Reading)
    {
        const unsigned char* next = file.buffer + file.position;
        const unsigned char* const end = file.buffer + file.filled;
        while (next < end && *next <= Separator && *next != EndOfFileMark)
        {
            ++next;
        }
        const unsigned char* const start = next;
        std::uint32_t magnitude = 0;
        while (next < end && static_cast<unsigned>(*next - '0') <= 9)
        {
            magnitude = magnitude * 10 + static_cast<std::uint32_t>(*next - '0');
            ++next;
        }
        if (next < end && *next <= Separator && next > start && next - start <= 9)
        {
            file.position = static_cast<int>(next - file.buffer);
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude & 0xFFFFu));
        }
        file.position = static_cast<int>(start - file.buffer);
    }
    return ReadAnyInt(file);
}

void ReadRest(TextFile& file, CountedString& text)
{
    text.length = 0;
    if (!CanRead(file))
    {
        return;
    }
    // Block by block: the part up to a CR, a code 26 or the length limit.
    while (text.length < MaxStringLength)
    {
        if (file.position == file.filled && !Refill(file))
        {
            break;
        }
        const unsigned char* const start = file.buffer + file.position;
        const int left = MaxStringLength - text.length;
        int span = file.filled - file.position < left ? file.filled - file.position : left;
        const void* const lineEnd = std::memchr(start, CarriageReturn, static_cast<size_t>(span));
        if (lineEnd != nullptr)
        {
            span = static_cast<int>(static_cast<const unsigned char*>(lineEnd) - start);
        }
        const void* const mark = std::memchr(start, EndOfFileMark, static_cast<size_t>(span));
        if (mark != nullptr)
        {
            span = static_cast<int>(static_cast<const unsigned char*>(mark) - start);
        }
        std::memcpy(text.chars + 1 + text.length, start, static_cast<size_t>(span));
        text.length += span;
        file.position += span;
        if (lineEnd != nullptr || mark != nullptr)
        {
            break;
        }
    }
    if (pendingError != NoError)
    {
        text.length = 0;
    }
}

// The line lies across blocks, or ends at a code 26 or at the end of the text.
void TextFileDetail::ReadRestInFull(TextFile& file, LineView& line)
{
    CountedString text;
    ReadRest(file, text);
    std::memcpy(line.copy, text.chars + 1, static_cast<size_t>(text.length));
    line.text = {line.copy, text.length};
}

// SkipLine where ReadRest did not leave the line's end.
void TextFileDetail::SkipLineInFull(TextFile& file)
{
    if (!CanRead(file))
    {
        return;
    }
    // Block by block up to the first CR; a code 26 before it ends the text.
    for (;;)
    {
        if (file.position == file.filled && !Refill(file))
        {
            return;
        }
        const unsigned char* const start = file.buffer + file.position;
        const auto span = static_cast<size_t>(file.filled - file.position);
        const auto* const lineEnd =
            static_cast<const unsigned char*>(std::memchr(start, CarriageReturn, span));
        const size_t before = lineEnd != nullptr ? static_cast<size_t>(lineEnd - start) : span;
        const auto* const mark = static_cast<const unsigned char*>(std::memchr(start, EndOfFileMark, before));
        if (mark != nullptr)
        {
            file.position += static_cast<int>(mark - start);
            return;
        }
        file.position += static_cast<int>(before);
        if (lineEnd != nullptr)
        {
            ++file.position;
            if (Peek(file) == LineFeed)
            {
                ++file.position;
            }
            return;
        }
    }
}

void TextFileDetail::WriteIntInFull(TextFile& file, std::int16_t value)
{
    if (!CanWrite(file))
    {
        return;
    }
    // Six characters hold -32768.
    unsigned char text[6];
    int start = sizeof text;
    int magnitude = value < 0 ? -value : value;
    do
    {
        text[--start] = static_cast<unsigned char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0)
    {
        text[--start] = '-';
    }
    Put(file, text + start, static_cast<int>(sizeof text) - start);
}

// What a write stored past the block moves to the start once the block is
// passed on; after a failure it is dropped, as every later write is.
void TextFileDetail::PassOnFullBlock(TextFile& file)
{
    const int beyond = file.held - WriteBlockSize;
    file.held = WriteBlockSize;
    PassOn(file);
    if (pendingError == NoError)
    {
        std::memmove(file.buffer, file.buffer + WriteBlockSize, static_cast<size_t>(beyond));
        file.held = beyond;
    }
}

void TextFileDetail::WriteCharInFull(TextFile& file, char character)
{
    if (!CanWrite(file))
    {
        return;
    }
    const auto code = static_cast<unsigned char>(character);
    Put(file, &code, 1);
}

void WriteText(TextFile& file, const CountedString& text)
{
    if (!CanWrite(file))
    {
        return;
    }
    Put(file, text.chars + 1, text.length);
}

void WriteText(TextFile& file, const char* text)
{
    if (!CanWrite(file))
    {
        return;
    }
    Put(file, reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

void TextFileDetail::EndLineInFull(TextFile& file)
{
    if (!CanWrite(file))
    {
        return;
    }
    const unsigned char lineEnd[] = {CarriageReturn, LineFeed};
    Put(file, lineEnd, 2);
}

void CloseFile(TextFile& file)
{
    if (file.mode == TextMode::Closed)
    {
        SetError(FileNotOpen);
        return;
    }
    if (file.mode == TextMode::Writing)
    {
        PassOn(file);
    }
    const int number = platform.close(file.handle);
    if (number != NoError)
    {
        SetError(number);
    }
    file.mode = TextMode::Closed;
    ForgetBlock(file);
}

std::int16_t ParseInt(const CountedString& text, std::int16_t& errorPos)
{
    int start = 1;
    start += RunLength(text.chars + start, text.length - start + 1, Blank);
    std::int16_t value = 0;
    int stop = 0;
    if (!ConvertNumber(text.chars + start, text.length - start + 1, value, stop))
    {
        errorPos = static_cast<std::int16_t>(start + stop);
        return 0;
    }
    errorPos = 0;
    return value;
}

int TextFileDetail::PositionInFull(TextView text, unsigned char character)
{
    const void* const found = std::memchr(text.first, character, static_cast<size_t>(text.length));
    return found != nullptr ? static_cast<int>(static_cast<const unsigned char*>(found) - text.first) + 1 : 0;
}

std::int16_t TextFileDetail::ParseIntValueInFull(TextView text)
{
    if (text.length > 0 && IsNonZeroDigit(*text.first))
    {
        return ValueFromDigit(text.first, text.length);
    }
    const unsigned char* next = text.first;
    int left = text.length;
    const int blanks = RunLength(next, left, Blank);
    next += blanks;
    left -= blanks;
    // A sign or a $ takes the whole grammar; every failure gives 0.
    if (left == 0 || *next == '+' || *next == '-' || *next == '$')
    {
        std::int16_t value = 0;
        int stop = 0;
        return ConvertNumber(next, left, value, stop) ? value : 0;
    }
    const int zeros = RunLength(next, left, '0');
    next += zeros;
    left -= zeros;
    if (left == 0 || !IsNonZeroDigit(*next))
    {
        return 0;
    }
    return ValueFromDigit(next, left);
}

void AppendChar(CountedString& text, char character)
{
    if (text.length < MaxStringLength)
    {
        text.chars[++text.length] = static_cast<unsigned char>(character);
    }
}

void RefuseInput()
{
    SetError(InvalidNumber);
}

void TextFileDetail::ExitWithPendingError(const char* file, int line)
{
    ErrorExit(pendingError, file, line);
}

void ErrorExit(int number, const char* file, int line)
{
    char text[] = "Runtime error 000 at 0000:0000.\r\n";
    text[14] = static_cast<char>('0' + number / 100 % 10);
    text[15] = static_cast<char>('0' + number / 10 % 10);
    text[16] = static_cast<char>('0' + number % 10);
    PutHex(text + 21, SourceNumber(file));
    PutHex(text + 26, static_cast<std::uint16_t>(line));
    platform.writeStandardOutput(text, static_cast<int>(sizeof text) - 1);
    platform.exitProgram(number);
    // A replacement that returns must not let the program run on.
    std::abort();
}

long long ReadOffset(const TextFile& file)
{
    return file.blockOffset + file.position;
}

int PendingError()
{
    return pendingError;
}

void ClearPendingError()
{
    pendingError = NoError;
}
