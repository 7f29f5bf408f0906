/*
 * Loads an input file, counts its line ends, NULs and first code 26 in one pass, and gives back
 * parts of it later through a window. LoadInput comes first and sets the size, the end of the
 * readable text and the counts that ScanBytes turns into problems; ReleaseInput undoes it. The
 * window is either the whole file, mapped, or a buffer that Refill moves, so a pointer from Span
 * holds only until the next call on the same text. LineAndColumn keeps its index of line starts in
 * the InputText too, and extends it as later places are asked for.
 */
#include "batchprograms/InputText.h"

#include "common/TextCodes.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__unix__)
// Where this is not defined, the preprocessor takes it as 0 in the tests below: MapInput then
// gives false and the file goes through the buffer.
#define BATCHPROGRAMS_MAP_FILES 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

using TextFileDetail::CarriageReturn;
using TextFileDetail::EndOfFileMark;
using TextFileDetail::LineFeed;
using TextFileDetail::Separator;

// Files a problem at a place counted from 0; fix stays empty where there is no command or hint to
// offer.
void Add(Problems& problems, std::size_t offset, std::string text, std::string fix = {})
{
    problems.push_back({static_cast<long long>(offset), false, std::move(text), std::move(fix)});
}

std::string Count(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What one character below code 27 adds to the counts: text[at] is the
// file's character base + at, previous the one before text[0] or -1. Only
// the characters before decide, so a text can be counted in parts. True at
// a code 26, where the counts end.
inline bool Note(ControlCounts& counts, const unsigned char* text, std::size_t at, std::size_t base,
                 int previous)
{
    const unsigned char character = text[at];
    // At the start of a part the character before lies in the part already counted, so the caller
    // hands it in; without it a CR LF split between two parts would count as a bare LF.
    const int before = at == 0 ? previous : text[at - 1];
    if (character == EndOfFileMark)
    {
        counts.firstMark = base + at;
        return true;
    }
    if (character == LineFeed && before != CarriageReturn)
    {
        // The count goes up within the test, so the place is set the first time and kept
        // afterwards.
        counts.firstBare = counts.bareLineFeeds++ == 0 ? base + at : counts.firstBare;
    }
    else if (character == CarriageReturn)
    {
        ++counts.carriageReturns;
        if (before == CarriageReturn)
        {
            // The place is that of the pair's first CR, hence the 1 less. Three CRs in a row count
            // as two pairs.
            counts.firstDouble = counts.doubleReturns++ == 0 ? base + at - 1 : counts.firstDouble;
        }
    }
    else if (character == 0)
    {
        counts.firstNul = counts.nulCount++ == 0 ? base + at : counts.firstNul;
    }
    return false;
}

// The whole file as a mapping of its pages, where the system offers one:
// the window is then the whole file, which is neither copied nor read
// again. False leaves the file to the window's reads.
bool MapInput(const char* name, InputText& text)
{
#if BATCHPROGRAMS_MAP_FILES
    if (!InputTextDetail::mapFiles)
    {
        return false;
    }
    const int handle = open(name, O_RDONLY | O_CLOEXEC);
    if (handle < 0)
    {
        return false;
    }
    struct stat status;
    bool mapped = false;
    // mmap refuses a length of 0, and st_size is a length to map only for a regular file, so an
    // empty file, a pipe or a folder is left to the reads.
    if (fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, handle, 0);
        if (mapping != MAP_FAILED)
        {
            text.mapping = mapping;
            text.mappingSize = size;
            text.windowData = static_cast<const unsigned char*>(mapping);
            text.windowStart = 0;
            text.windowLength = size;
            mapped = true;
        }
    }
    // A mapping outlives its descriptor, so the handle is closed whether or not the mapping
    // succeeded.
    close(handle);
    return mapped;
#else
    static_cast<void>(name);
    static_cast<void>(text);
    return false;
#endif
}

} // namespace

bool InputTextDetail::mapFiles = true;

bool InputTextDetail::CountControlsPlain(ControlCounts& counts, const unsigned char* text, std::size_t count,
                                         std::size_t base, int previous)
{
    for (std::size_t at = 0; at < count; ++at)
    {
        // CR, LF, NUL and code 26 all lie at or below 26, so this one comparison keeps ordinary
        // text away from Note.
        if (text[at] <= EndOfFileMark && Note(counts, text, at, base, previous))
        {
            return true;
        }
    }
    return false;
}

#if defined(__SSE2__)
bool InputTextDetail::CountControlsSixteens(ControlCounts& counts, const unsigned char* text,
                                            std::size_t count, std::size_t base, int previous)
{
    // SSE2 has no unsigned "at most" for bytes, hence the minimum below; a signed comparison would
    // take codes from 128 on as negative and so as low.
    const __m128i highest = _mm_set1_epi8(EndOfFileMark);
    // A character is at most 26 where it equals its minimum with 26.
    const auto low = [&highest](const unsigned char* place)
    {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place));
        return _mm_cmpeq_epi8(_mm_min_epu8(characters, highest), characters);
    };
    // Notes the characters of a 16-character step; true at a code 26.
    const auto step = [&](std::size_t at)
    {
        // Bit n of the mask stands for the character at + n. Taking the lowest set bit first keeps
        // the order of the file, which the first places and the stop at code 26 depend on; mask &
        // (mask - 1) then clears that bit, so binary 1010 leaves 1000.
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(low(text + at))); mask != 0;
             mask &= mask - 1)
        {
            if (Note(counts, text, at + static_cast<std::size_t>(std::countr_zero(mask)), base, previous))
            {
                return true;
            }
        }
        return false;
    };
    std::size_t at = 0;
    // Text holds few such characters: 64 without one are passed at once.
    for (; at + 64 <= count; at += 64)
    {
        const __m128i any = _mm_or_si128(_mm_or_si128(low(text + at), low(text + at + 16)),
                                         _mm_or_si128(low(text + at + 32), low(text + at + 48)));
        // The four steps run in file order and stop at the first that meets a code 26, so nothing
        // after it is counted.
        if (_mm_movemask_epi8(any) != 0 && (step(at) || step(at + 16) || step(at + 32) || step(at + 48)))
        {
            return true;
        }
    }
    for (; at + 16 <= count; at += 16)
    {
        if (step(at))
        {
            return true;
        }
    }
    // At most 15 characters are left. They count as a part of their own, so base moves up and the
    // character before them goes along; in a text shorter than 16 that is still the caller's
    // previous.
    return CountControlsPlain(counts, text + at, count - at, base + at, at == 0 ? previous : text[at - 1]);
}
#endif

bool InputTextDetail::CountControls(ControlCounts& counts, const unsigned char* text, std::size_t count,
                                    std::size_t base, int previous)
{
#if defined(__SSE2__)
    return CountControlsSixteens(counts, text, count, base, previous);
#else
    return CountControlsPlain(counts, text, count, base, previous);
#endif
}

const unsigned char* InputTextDetail::Refill(InputText& text, std::size_t first)
{
    text.window.resize(WindowSize);
    text.windowData = text.window.data();
    text.windowStart = first;
    // A failed seek leaves the window at length 0, so the next Span for a character tries the file
    // again.
    text.windowLength = 0;
    if (text.file != nullptr && std::fseek(text.file, static_cast<long>(first), SEEK_SET) == 0)
    {
        text.windowLength = std::fread(text.window.data(), 1, WindowSize, text.file);
    }
    return text.window.data();
}

void ReleaseInput(InputText& text)
{
#if BATCHPROGRAMS_MAP_FILES
    // The mapping is undone while its address and size are still known; windowData then turns to
    // the buffer, so that it does not point into pages that are gone.
    if (text.mapping != nullptr)
    {
        munmap(text.mapping, text.mappingSize);
    }
#endif
    text.mapping = nullptr;
    text.mappingSize = 0;
    text.windowData = text.window.data();
    if (text.file != nullptr)
    {
        std::fclose(text.file);
    }
    text.file = nullptr;
    text.size = 0;
    text.textEnd = 0;
    text.controls = {};
    text.windowStart = 0;
    text.windowLength = 0;
    // The index belongs to the old file, and LineAndColumn would go on from it if it stayed.
    text.lineStarts.clear();
    text.indexComplete = false;
}

bool LoadInput(const char* name, InputText& text, std::string& reason)
{
    // The counts are only added to, so a text that held another file before must start again from
    // nothing.
    ReleaseInput(text);
    // Binary mode matters where the system's text mode would change CR LF or stop at a code 26,
    // the very things counted here.
    text.file = std::fopen(name, "rb");
    if (text.file == nullptr)
    {
        reason = std::strerror(errno);
        return false;
    }
    if (MapInput(name, text))
    {
        text.size = text.mappingSize;
        const bool marked = InputTextDetail::CountControls(text.controls, text.windowData, text.size, 0, -1);
        text.textEnd = marked ? text.controls.firstMark : text.size;
        return true;
    }
    // One pass through the window counts the line ends, NULs and the first
    // code 26, and finds the size; the window then holds the last part.
    text.window.resize(WindowSize);
    text.windowData = text.window.data();
    bool marked = false;
    int previous = -1;
    std::size_t base = 0;
    std::size_t taken = 0;
    while ((taken = std::fread(text.window.data(), 1, WindowSize, text.file)) > 0)
    {
        // After a code 26 the counting stops for good, but the reads go on, since they also find
        // the size.
        marked = marked ||
                 InputTextDetail::CountControls(text.controls, text.window.data(), taken, base, previous);
        previous = text.window[taken - 1];
        text.windowStart = base;
        text.windowLength = taken;
        base += taken;
    }
    // fread gives 0 at an error as it does at the end of the file. The reason is taken before
    // ReleaseInput, whose fclose may change errno.
    if (std::ferror(text.file) != 0)
    {
        reason = std::strerror(errno);
        ReleaseInput(text);
        return false;
    }
    text.size = base;
    text.textEnd = marked ? text.controls.firstMark : base;
    return true;
}

void LineAndColumn(InputText& text, std::size_t offset, long long& line, long long& column)
{
    // Only a report asks for lines, so the index grows then, and only as far
    // as the place asked for, from the CR and LF that memchr finds.
    if (text.lineStarts.empty())
    {
        text.lineStarts.push_back(0);
        text.indexComplete = false;
    }
    const std::size_t size = text.size;
    const auto find = [&text, size](unsigned char character, std::size_t from)
    { return FindIn(text, character, from, size); };
    // The scan goes on from the last known line start; if that is already past offset, the index
    // covers the place and nothing is read.
    std::size_t at = text.lineStarts.back();
    if (!text.indexComplete && at <= offset)
    {
        std::size_t lineFeed = find(LineFeed, at);
        std::size_t carriageReturn = find(CarriageReturn, at);
        while (at <= offset)
        {
            if (lineFeed == size && carriageReturn == size)
            {
                text.indexComplete = true;
                break;
            }
            // A CR and the LF right after it end one line.
            at = carriageReturn < lineFeed ? carriageReturn + (carriageReturn + 1 == lineFeed ? 2 : 1)
                                           : lineFeed + 1;
            text.lineStarts.push_back(at);
            // Each of the two is searched for again only once its last place has been passed, so
            // within a call a file without any LF is scanned for one once, not at each line.
            lineFeed = lineFeed < at ? find(LineFeed, at) : lineFeed;
            carriageReturn = carriageReturn < at ? find(CarriageReturn, at) : carriageReturn;
        }
    }
    // The first start past offset comes right after the start of the line that holds it. The index
    // begins with 0, so there is one before it to subtract.
    const auto after = std::upper_bound(text.lineStarts.begin(), text.lineStarts.end(), offset);
    line = after - text.lineStarts.begin();
    column = static_cast<long long>(offset - *(after - 1)) + 1;
}

std::size_t FindIn(InputText& text, unsigned char character, std::size_t first, std::size_t last)
{
    while (first < last)
    {
        // Span takes at most WindowSize characters, so a longer range is searched part by part; a
        // single character cannot straddle two parts.
        const std::size_t count = std::min(last - first, WindowSize);
        const unsigned char* part = Span(text, first, count);
        const void* found = std::memchr(part, character, count);
        if (found != nullptr)
        {
            return first + static_cast<std::size_t>(static_cast<const unsigned char*>(found) - part);
        }
        first += count;
    }
    return last;
}

bool CrossesLineEnd(InputText& text, std::size_t first, std::size_t last)
{
    // FindIn gives last when it finds nothing, so an empty range gives false as well. An LF alone
    // does not count.
    return FindIn(text, CarriageReturn, first, last) < last;
}

std::size_t TokenStart(InputText& text, std::size_t offset)
{
    // textEnd has to bound the search: a code 26 is itself among the separators and would be
    // stepped over into text that is never read.
    while (offset < text.textEnd && At(text, offset) <= Separator)
    {
        ++offset;
    }
    return offset;
}

void ScanBytes(InputText& text, const std::string& path, Problems& problems)
{
    // The pointer serves only the byte-order mark tests, which come before the calls of At that
    // may move the window.
    const unsigned char* const bytes = Span(text, 0, std::min<std::size_t>(text.size, 3));
    const std::size_t size = text.size;
    const std::size_t end = text.textEnd;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        Add(problems, 0,
            "the file starts with a UTF-8 byte-order mark: its three characters are read as part of the "
            "first "
            "number or line",
            "save the file without a byte-order mark, or: sed -i '1s/^\\xEF\\xBB\\xBF//' " + ShellWord(path));
    }
    else if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    {
        Add(problems, 0,
            "the file starts with a UTF-16 byte-order mark: it is UTF-16 text, whose every second character "
            "is a "
            "NUL or another code to the programs",
            "save the file as plain 8-bit text, or: iconv -f UTF-16 -t ISO-8859-1 " + ShellWord(path) +
                " >input.new && mv input.new " + ShellWord(path));
    }

    const ControlCounts& counts = text.controls;
    if (counts.bareLineFeeds > 0)
    {
        // A file with no CR at all takes the plain conversion; a mixed one
        // must not get a second CR where it has one.
        const std::string fix = counts.carriageReturns == 0 ? "sed -i 's/$/\\r/' " + ShellWord(path) +
                                                                  "  or: unix2dos " + ShellWord(path)
                                                            : "unix2dos " + ShellWord(path);
        Add(problems, counts.firstBare,
            Count(counts.bareLineFeeds, "line ends", "lines end") +
                " with LF alone, without CR, the first here: the programs see no line end there, so lines "
                "run "
                "together",
            fix);
    }
    if (counts.doubleReturns > 0)
    {
        Add(problems, counts.firstDouble,
            Count(counts.doubleReturns, "line end holds", "line ends hold") +
                " CR CR, the first here: the second CR ends an empty line of its own",
            "sed -i 's/\\r*$/\\r/' " + ShellWord(path));
    }
    if (counts.nulCount > 0)
    {
        Add(problems, counts.firstNul,
            Count(counts.nulCount, "NUL character", "NUL characters") +
                " (code 0), the first here: a number read passes over them as a separator, a line read keeps "
                "them");
    }
    // A code 26 as the very last character cuts nothing off and is not reported. With size 10 and
    // the mark at 6, 10 - 6 - 1 = 3 characters are never read.
    if (end + 1 < size)
    {
        Add(problems, end,
            "a code 26 ends the readable text here: the " + Count(size - end - 1, "character", "characters") +
                " after it are never read");
    }
    // A last LF without CR passes here, as it is already reported as bare; an empty text has no
    // last line to report.
    if (end > 0 && At(text, end - 1) != CarriageReturn && At(text, end - 1) != LineFeed)
    {
        Add(problems, end - 1, "the last line has no line end", "printf '\\r\\n' >>" + ShellWord(path));
    }
}

std::string Shown(const unsigned char* characters, std::size_t count, std::size_t limit)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t at = 0; at < count && at < limit; ++at)
    {
        const unsigned char character = characters[at];
        // The quote and the backslash are escaped too, so a backslash in the result always starts
        // an escape. Code 27 shows as \x1B.
        if (character < 32 || character > 126 || character == '\'' || character == '\\')
        {
            shown += "\\x";
            shown += digits[character >> 4];
            shown += digits[character & 15];
        }
        else
        {
            shown += static_cast<char>(character);
        }
    }
    if (count > limit)
    {
        shown += "...";
    }
    return shown;
}

std::string ShellWord(const std::string& path)
{
    // An empty path is not plain: it must become '' to remain a word of the command.
    const bool plain =
        !path.empty() && std::all_of(path.begin(), path.end(),
                                     [](char character)
                                     {
                                         return std::isalnum(static_cast<unsigned char>(character)) != 0 ||
                                                std::strchr("/._-+,:@%", character) != nullptr;
                                     });
    if (plain)
    {
        return path;
    }
    std::string word = "'";
    for (const char character : path)
    {
        // A quote cannot stand inside single quotes, so each one closes the word, adds an escaped
        // quote and opens it again: it's becomes 'it'\''s'.
        word += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return word + "'";
}
