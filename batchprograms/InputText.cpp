#include "batchprograms/InputText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

} // namespace

bool LoadInput(const char* name, InputText& text, std::string& reason)
{
    text.bytes.clear();
    text.lineStarts.clear();
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
    {
        reason = std::strerror(errno);
        return false;
    }
    // Sized once where the file tells its size, grown as it is read where it
    // cannot, so that the memory is that of the file.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        size = std::ftell(file);
        std::rewind(file);
    }
    std::size_t filled = 0;
    text.bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 65536);
    std::size_t taken = 0;
    while ((taken = std::fread(text.bytes.data() + filled, 1, text.bytes.size() - filled, file)) > 0)
    {
        filled += taken;
        if (filled == text.bytes.size())
        {
            // Full: grown only when there is more than the size said.
            const int next = std::fgetc(file);
            if (next == EOF)
            {
                break;
            }
            text.bytes.resize(filled * 2);
            text.bytes[filled++] = static_cast<unsigned char>(next);
        }
    }
    text.bytes.resize(filled);
    const bool failed = std::ferror(file) != 0;
    if (failed)
    {
        reason = std::strerror(errno);
    }
    std::fclose(file);
    const void* mark =
        text.bytes.empty() ? nullptr : std::memchr(text.bytes.data(), EndOfFileMark, text.bytes.size());
    text.textEnd =
        mark == nullptr
            ? text.bytes.size()
            : static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - text.bytes.data());
    return !failed;
}

void LineAndColumn(InputText& text, std::size_t offset, long long& line, long long& column)
{
    if (text.lineStarts.empty())
    {
        // Only a report asks for lines, so the index is made then, from the
        // places of CR and LF that memchr finds.
        text.lineStarts.push_back(0);
        const unsigned char* const bytes = text.bytes.data();
        const std::size_t size = text.bytes.size();
        const auto find = [bytes, size](unsigned char character, std::size_t from)
        {
            const void* found = from < size ? std::memchr(bytes + from, character, size - from) : nullptr;
            return found == nullptr
                       ? size
                       : static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
        };
        std::size_t at = 0;
        std::size_t lineFeed = find(LineFeed, 0);
        std::size_t carriageReturn = find(CarriageReturn, 0);
        while (at < size && (lineFeed < size || carriageReturn < size))
        {
            if (carriageReturn < lineFeed)
            {
                // A CR and the LF right after it end one line.
                at = carriageReturn + (carriageReturn + 1 == lineFeed ? 2 : 1);
            }
            else
            {
                at = lineFeed + 1;
            }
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
    return last > first && std::memchr(text.bytes.data() + first, CarriageReturn, last - first) != nullptr;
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
    const unsigned char* const bytes = text.bytes.data();
    const std::size_t size = text.bytes.size();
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

    // Each character of interest is found by memchr, which passes over the
    // rest many characters at a time.
    const auto each = [bytes, end](unsigned char character, auto&& visit)
    {
        std::size_t at = 0;
        while (at < end)
        {
            const void* found = std::memchr(bytes + at, character, end - at);
            if (found == nullptr)
            {
                return;
            }
            at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
            visit(at);
            ++at;
        }
    };
    std::size_t bareLineFeeds = 0;
    std::size_t firstBare = 0;
    each(LineFeed,
         [&](std::size_t at)
         {
             if (at == 0 || bytes[at - 1] != CarriageReturn)
             {
                 firstBare = bareLineFeeds++ == 0 ? at : firstBare;
             }
         });
    std::size_t carriageReturns = 0;
    std::size_t doubleReturns = 0;
    std::size_t firstDouble = 0;
    each(CarriageReturn,
         [&](std::size_t at)
         {
             ++carriageReturns;
             if (at + 1 < end && bytes[at + 1] == CarriageReturn)
             {
                 firstDouble = doubleReturns++ == 0 ? at : firstDouble;
             }
         });
    std::size_t nulCount = 0;
    std::size_t firstNul = 0;
    each(0, [&](std::size_t at) { firstNul = nulCount++ == 0 ? at : firstNul; });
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
