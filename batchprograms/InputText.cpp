#include "batchprograms/InputText.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__unix__)
#define BATCHPROGRAMS_MAP_FILES 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char LineFeed = 10;
constexpr unsigned char EndOfFileMark = 26;
constexpr unsigned char Separator = 32;

void Add(Problems& problems, std::size_t offset, std::string text, std::string fix = {})
{
    problems.push_back({static_cast<long long>(offset), false, std::move(text), std::move(fix)});
}

std::string Count(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What one character below code 27 adds to the counts; the neighbours
// decide for LF and CR. True at a code 26, where the counts end.
inline bool Note(ControlCounts& counts, const unsigned char* text, std::size_t count, std::size_t at)
{
    const unsigned char character = text[at];
    if (character == EndOfFileMark)
    {
        counts.firstMark = at;
        return true;
    }
    if (character == LineFeed && (at == 0 || text[at - 1] != CarriageReturn))
    {
        counts.firstBare = counts.bareLineFeeds++ == 0 ? at : counts.firstBare;
    }
    else if (character == CarriageReturn)
    {
        ++counts.carriageReturns;
        if (at + 1 < count && text[at + 1] == CarriageReturn)
        {
            counts.firstDouble = counts.doubleReturns++ == 0 ? at : counts.firstDouble;
        }
    }
    else if (character == 0)
    {
        counts.firstNul = counts.nulCount++ == 0 ? at : counts.firstNul;
    }
    return false;
}

// The file as a mapping of its pages, where the system offers one: a large
// file is then neither copied nor held twice. False leaves the reading to
// ReadInput.
bool MapInput(const char* name, InputText& text)
{
#if BATCHPROGRAMS_MAP_FILES
    const int handle = open(name, O_RDONLY | O_CLOEXEC);
    if (handle < 0)
    {
        return false;
    }
    struct stat status;
    bool mapped = false;
    if (fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        // Every page is read in order, so all are brought in at once.
        flags |= MAP_POPULATE;
#endif
        const auto size = static_cast<std::size_t>(status.st_size);
        void* mapping = mmap(nullptr, size, PROT_READ, flags, handle, 0);
        if (mapping != MAP_FAILED)
        {
            text.mapping = mapping;
            text.mappingSize = size;
            text.bytes = static_cast<const unsigned char*>(mapping);
            text.size = size;
            mapped = true;
        }
    }
    close(handle);
    return mapped;
#else
    static_cast<void>(name);
    static_cast<void>(text);
    return false;
#endif
}

// The file read whole: sized once where it tells its size, grown as it is
// read where it cannot, so that the memory is that of the file.
bool ReadInput(const char* name, InputText& text, std::string& reason)
{
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
    {
        reason = std::strerror(errno);
        return false;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        size = std::ftell(file);
        std::rewind(file);
    }
    std::vector<unsigned char>& storage = text.storage;
    storage.resize(size > 0 ? static_cast<std::size_t>(size) : 65536);
    std::size_t filled = 0;
    std::size_t taken = 0;
    while ((taken = std::fread(storage.data() + filled, 1, storage.size() - filled, file)) > 0)
    {
        filled += taken;
        if (filled == storage.size())
        {
            // Full: grown only when there is more than the size said.
            const int next = std::fgetc(file);
            if (next == EOF)
            {
                break;
            }
            storage.resize(filled * 2);
            storage[filled++] = static_cast<unsigned char>(next);
        }
    }
    storage.resize(filled);
    const bool failed = std::ferror(file) != 0;
    if (failed)
    {
        reason = std::strerror(errno);
    }
    std::fclose(file);
    text.bytes = storage.data();
    text.size = filled;
    return !failed;
}

} // namespace

ControlCounts InputTextDetail::CountControlsPlain(const unsigned char* text, std::size_t count)
{
    ControlCounts counts;
    counts.firstMark = count;
    for (std::size_t at = 0; at < count; ++at)
    {
        if (text[at] < 27 && Note(counts, text, count, at))
        {
            break;
        }
    }
    return counts;
}

#if defined(__SSE2__)
ControlCounts InputTextDetail::CountControlsSixteens(const unsigned char* text, std::size_t count)
{
    ControlCounts counts;
    counts.firstMark = count;
    const __m128i highest = _mm_set1_epi8(26);
    std::size_t at = 0;
    for (; at + 16 <= count; at += 16)
    {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        // A character is at most 26 where it equals its minimum with 26.
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(characters, highest), characters)));
        for (; mask != 0; mask &= mask - 1)
        {
            if (Note(counts, text, count, at + static_cast<std::size_t>(std::countr_zero(mask))))
            {
                return counts;
            }
        }
    }
    for (; at < count; ++at)
    {
        if (text[at] < 27 && Note(counts, text, count, at))
        {
            break;
        }
    }
    return counts;
}
#endif

ControlCounts InputTextDetail::CountControls(const unsigned char* text, std::size_t count)
{
#if defined(__SSE2__)
    return CountControlsSixteens(text, count);
#else
    return CountControlsPlain(text, count);
#endif
}

void ReleaseInput(InputText& text)
{
#if BATCHPROGRAMS_MAP_FILES
    if (text.mapping != nullptr)
    {
        munmap(text.mapping, text.mappingSize);
    }
#endif
    text.mapping = nullptr;
    text.mappingSize = 0;
    text.storage.clear();
    text.bytes = text.storage.data();
    text.size = 0;
    text.textEnd = 0;
    text.lineStarts.clear();
    text.indexComplete = false;
}

bool LoadInput(const char* name, InputText& text, std::string& reason)
{
    ReleaseInput(text);
    const bool loaded = MapInput(name, text) || ReadInput(name, text, reason);
    if (!loaded)
    {
        return false;
    }
    // One pass finds the first code 26 and counts what comes before it.
    text.controls = InputTextDetail::CountControls(text.bytes, text.size);
    text.textEnd = text.controls.firstMark;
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
    const unsigned char* const bytes = text.bytes;
    const std::size_t size = text.size;
    const auto find = [bytes, size](unsigned char character, std::size_t from)
    {
        const void* found = from < size ? std::memchr(bytes + from, character, size - from) : nullptr;
        return found == nullptr ? size
                                : static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
    };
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
            lineFeed = lineFeed < at ? find(LineFeed, at) : lineFeed;
            carriageReturn = carriageReturn < at ? find(CarriageReturn, at) : carriageReturn;
        }
    }
    const auto after = std::upper_bound(text.lineStarts.begin(), text.lineStarts.end(), offset);
    line = after - text.lineStarts.begin();
    column = static_cast<long long>(offset - *(after - 1)) + 1;
}

bool CrossesLineEnd(const InputText& text, std::size_t first, std::size_t last)
{
    return last > first && std::memchr(text.bytes + first, CarriageReturn, last - first) != nullptr;
}

std::size_t TokenStart(const InputText& text, std::size_t offset)
{
    while (offset < text.textEnd && text.bytes[offset] <= Separator)
    {
        ++offset;
    }
    return offset;
}

void ScanBytes(const InputText& text, const std::string& path, Problems& problems)
{
    const unsigned char* const bytes = text.bytes;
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
    const std::size_t bareLineFeeds = counts.bareLineFeeds;
    const std::size_t firstBare = counts.firstBare;
    const std::size_t carriageReturns = counts.carriageReturns;
    const std::size_t doubleReturns = counts.doubleReturns;
    const std::size_t firstDouble = counts.firstDouble;
    const std::size_t nulCount = counts.nulCount;
    const std::size_t firstNul = counts.firstNul;
    if (bareLineFeeds > 0)
    {
        // A file with no CR at all takes the plain conversion; a mixed one
        // must not get a second CR where it has one.
        const std::string fix = carriageReturns == 0 ? "sed -i 's/$/\\r/' " + ShellWord(path) +
                                                           "  or: unix2dos " + ShellWord(path)
                                                     : "unix2dos " + ShellWord(path);
        Add(problems, firstBare,
            Count(bareLineFeeds, "line ends", "lines end") +
                " with LF alone, without CR, the first here: the programs see no line end there, so lines "
                "run "
                "together",
            fix);
    }
    if (doubleReturns > 0)
    {
        Add(problems, firstDouble,
            Count(doubleReturns, "line end holds", "line ends hold") +
                " CR CR, the first here: the second CR ends an empty line of its own",
            "sed -i 's/\\r*$/\\r/' " + ShellWord(path));
    }
    if (nulCount > 0)
    {
        Add(problems, firstNul,
            Count(nulCount, "NUL character", "NUL characters") +
                " (code 0), the first here: a number read passes over them as a separator, a line read keeps "
                "them");
    }
    if (end + 1 < size)
    {
        Add(problems, end,
            "a code 26 ends the readable text here: the " + Count(size - end - 1, "character", "characters") +
                " after it are never read");
    }
    if (end > 0 && bytes[end - 1] != CarriageReturn && bytes[end - 1] != LineFeed)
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
        word += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return word + "'";
}
