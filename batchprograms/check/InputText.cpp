#include "batchprograms/check/InputText.h"

#include "batchprograms/host/Host.h"
#include "batchprograms/shared/Programs.h"

#include "common/TextCodes.h"
#include "common/TextFile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

using TextFileDetail::CarriageReturn;
using TextFileDetail::EndOfFileMark;
using TextFileDetail::LineFeed;
using TextFileDetail::Separator;

void Add(Problems& problems, Weight weight, std::size_t offset, std::string text, std::string fix = {})
{
    problems.push_back({static_cast<long long>(offset), weight, std::move(text), std::move(fix)});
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
    const int before = at == 0 ? previous : text[at - 1];
    if (character == EndOfFileMark)
    {
        counts.firstMark = base + at;
        return true;
    }
    if (character == LineFeed && before != CarriageReturn)
    {
        counts.firstBare = counts.bareLineFeeds++ == 0 ? base + at : counts.firstBare;
    }
    else if (character == CarriageReturn)
    {
        ++counts.carriageReturns;
        if (before == CarriageReturn)
        {
            counts.firstDouble = counts.doubleReturns++ == 0 ? base + at - 1 : counts.firstDouble;
        }
    }
    else if (character == 0)
    {
        counts.firstNul = counts.nulCount++ == 0 ? base + at : counts.firstNul;
    }
    return false;
}

// The first room for a file of no known size, and the most characters asked
// of the host at one read.
constexpr int MinimumRoom = 1 << 16;
constexpr int MaximumRead = 1 << 30;

const char InputName[] = "input.txt";

// The characters that the layer's reads get while a ServedInput lives, and
// the place of the next.
const InputText* served = nullptr;
std::size_t servedNext = 0;

int ServeOpen(const char*, int& handle)
{
    handle = 0;
    servedNext = 0;
    return NoError;
}

int ServeRead(int, unsigned char* buffer, int size, int& taken)
{
    const std::size_t left = served->size - servedNext;
    taken = static_cast<int>(std::min(left, static_cast<std::size_t>(size)));
    if (taken > 0)
    {
        std::memcpy(buffer, served->bytes.get() + servedNext, static_cast<std::size_t>(taken));
    }
    servedNext += static_cast<std::size_t>(taken);
    return NoError;
}

int ServeClose(int)
{
    return NoError;
}

} // namespace

bool InputTextDetail::CountControlsPlain(ControlCounts& counts, const unsigned char* text, std::size_t count,
                                         std::size_t base, int previous)
{
    for (std::size_t at = 0; at < count; ++at)
    {
        if (text[at] <= EndOfFileMark && Note(counts, text, at, base, previous))
        {
            return true;
        }
    }
    return false;
}

#if defined(__SSE2__)
bool InputTextDetail::CountControlsSse2(ControlCounts& counts, const unsigned char* text, std::size_t count,
                                        std::size_t base, int previous)
{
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
    return CountControlsPlain(counts, text + at, count - at, base + at, at == 0 ? previous : text[at - 1]);
}
#endif

bool InputTextDetail::CountControlsWith(Kernel kernel, ControlCounts& counts, const unsigned char* text,
                                        std::size_t count, std::size_t base, int previous)
{
#if defined(__SSE2__)
    if (kernel != Kernel::Plain)
    {
        return CountControlsSse2(counts, text, count, base, previous);
    }
#endif
    (void)kernel;
    return CountControlsPlain(counts, text, count, base, previous);
}

bool InputTextDetail::CountControls(ControlCounts& counts, const unsigned char* text, std::size_t count,
                                    std::size_t base, int previous)
{
    return CountControlsWith(ActiveKernel(), counts, text, count, base, previous);
}

void ReleaseInput(InputText& text)
{
    text.size = 0;
    text.textEnd = 0;
    text.controls = {};
    text.lineStarts.clear();
    text.indexComplete = false;
}

namespace
{

// LoadFile, and for input.txt whether output.txt can be created beside it.
LoadOutcome Load(const std::string& folder, const char* fileName, bool askOutput, InputText& text)
{
    ReleaseInput(text);
    LoadOutcome outcome;
    // The layer keeps only 79 characters of a name, so the file is opened
    // here, under its whole name, and the layer reads what this read.
    std::string name = folder.empty()               ? fileName
                       : IsSeparator(folder.back()) ? folder + fileName
                                                    : folder + "/" + fileName;
    LongPath entered;
    if (!entered.Shorten(name, outcome.reason))
    {
        outcome.loaded = Loaded::NoFolder;
        return outcome;
    }
    const std::string rest = name.substr(0, name.size() - std::strlen(fileName));
    if (!folder.empty() && !CanEnter(rest.empty() ? "." : rest, outcome.reason))
    {
        outcome.loaded = Loaded::NoFolder;
        return outcome;
    }
    outcome.sizeBefore = RegularSize(name);
    if (outcome.sizeBefore > MostCheckedCharacters)
    {
        outcome.loaded = Loaded::TooLarge;
        return outcome;
    }
    // A device may give characters without end, or wait for them; what is
    // neither a file nor a pipe is no program's input.
    const FileKind kind = KindOf(name);
    if (kind == FileKind::Device)
    {
        outcome.loaded = Loaded::NotAFile;
        outcome.reason = "a device, not a file: a program reads it without end, or waits on it; check "
                         "reads no device";
        return outcome;
    }
    if (kind == FileKind::Other)
    {
        outcome.loaded = Loaded::NotAFile;
        outcome.reason = "neither a file nor a pipe: no program reads it";
        return outcome;
    }
    int handle = -1;
    // The open of a pipe waits for a writer without end: the host's opens it
    // giving a writer a while to come, as one started beside the check does.
    bool noWriter = false;
    outcome.number =
        kind == FileKind::Pipe ? OpenPipe(name, handle, noWriter) : platform.openRead(name.c_str(), handle);
    if (noWriter)
    {
        outcome.loaded = Loaded::NoWriter;
        return outcome;
    }
    if (outcome.number != NoError)
    {
        if (outcome.number == AccessRefused && LeadsOutsideGrant(name.c_str()))
        {
            outcome.reason = "its name or a link on the way leads outside the folders this command may reach";
        }
        outcome.loaded = Loaded::NotOpened;
        return outcome;
    }
    // One handle, read to its end: a pipe or a device gives its characters
    // once, and the file is never mapped, so that one cut short under the
    // check shows as a changed size, not as a fault. A regular file takes
    // one read and one more that finds its end.
    // One more than the bound tells a larger file.
    const std::size_t most = static_cast<std::size_t>(MostCheckedCharacters) + 1;
    std::size_t count = 0;
    int taken = 0;
    do
    {
        if (count == text.room)
        {
            text.room =
                std::min(most, std::max({count * 2, std::size_t{MinimumRoom},
                                         static_cast<std::size_t>(std::max(outcome.sizeBefore, 0LL)) + 1}));
            // Left unfilled: only the characters read are ever looked at.
            std::unique_ptr<unsigned char[]> larger(new unsigned char[text.room]);
            std::copy_n(text.bytes.get(), count, larger.get());
            text.bytes = std::move(larger);
        }
        const int asked = static_cast<int>(std::min(text.room - count, std::size_t{MaximumRead}));
        outcome.number = platform.read(handle, text.bytes.get() + count, asked, taken);
        count += outcome.number == NoError && taken > 0 ? static_cast<std::size_t>(taken) : 0;
    } while (outcome.number == NoError && taken > 0 && count < most);
    platform.close(handle);
    outcome.sizeAfter = RegularSize(name);
    outcome.characters = static_cast<long long>(count);
    // A name that leads outside what the host grants is refused on every
    // host that grants folders, before its own rights are asked.
    outcome.output =
        !askOutput ? std::string()
        : LeadsOutsideGrant((rest + "output.txt").c_str())
            ? "output.txt, or a link on the way, leads outside the folders this command may reach"
            : OutputBlocked(rest);
    if (!entered.Leave(&outcome.reason))
    {
        outcome.loaded = Loaded::NoReturn;
        return outcome;
    }
    if (outcome.number != NoError)
    {
        outcome.loaded = Loaded::NotRead;
        return outcome;
    }
    if (count >= most)
    {
        outcome.loaded = Loaded::TooLarge;
        return outcome;
    }
    if (outcome.sizeBefore >= 0 &&
        (outcome.sizeAfter != outcome.sizeBefore || outcome.characters != outcome.sizeBefore))
    {
        outcome.loaded = Loaded::Changed;
        return outcome;
    }
    text.size = count;
    const bool marked = InputTextDetail::CountControls(text.controls, text.bytes.get(), count, 0, -1);
    text.textEnd = marked ? text.controls.firstMark : count;
    return outcome;
}

} // namespace

LoadOutcome LoadInput(const std::string& folder, InputText& text)
{
    return Load(folder, InputName, true, text);
}

LoadOutcome LoadFile(const std::string& folder, const char* name, InputText& text)
{
    return Load(folder, name, false, text);
}

ServedInput::ServedInput(const InputText& text) : saved(platform)
{
    served = &text;
    servedNext = 0;
    platform.openRead = ServeOpen;
    platform.read = ServeRead;
    platform.close = ServeClose;
}

ServedInput::~ServedInput()
{
    platform = saved;
    served = nullptr;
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

std::size_t FindIn(const InputText& text, unsigned char character, std::size_t first, std::size_t last)
{
    if (first >= last)
    {
        return last;
    }
    const void* found = std::memchr(Span(text, first), character, last - first);
    return found != nullptr
               ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - Span(text, 0))
               : last;
}

bool CrossesLineEnd(const InputText& text, std::size_t first, std::size_t last)
{
    return FindIn(text, CarriageReturn, first, last) < last;
}

std::size_t TokenStart(const InputText& text, std::size_t offset)
{
    while (offset < text.textEnd && At(text, offset) <= Separator)
    {
        ++offset;
    }
    return offset;
}

namespace
{

// A program that reads only its first number or its first line never sees
// what a line end does after those.
bool FirstLineOnly(Program program)
{
    return RowOf(program).lineReading != LineReading::Lines;
}

// LF without CR never changes the result of a program that reads its first
// number only: the number is read across LF as across a blank. It changes
// that of one that reads its first line only where the line that it
// reads, up to the first CR and at most 255 characters, holds more than
// separators after the first LF, which its conversion passes over. Every
// other program reads lines, whose ends it then misses.
Weight BareLineFeedWeight(const InputText& text, Program program)
{
    const LineReading reading = RowOf(program).lineReading;
    if (reading == LineReading::FirstNumber)
    {
        return Weight::Note;
    }
    if (reading == LineReading::Lines)
    {
        return Weight::Warning;
    }
    const std::size_t first = text.controls.firstBare;
    const std::size_t read =
        std::min(FindIn(text, CarriageReturn, 0, text.textEnd), static_cast<std::size_t>(MaxStringLength));
    for (std::size_t at = first; at < read; ++at)
    {
        if (At(text, at) > Separator)
        {
            return Weight::Warning;
        }
    }
    return Weight::Note;
}

// Whether the characters from first to the file's end are only line ends,
// blanks, tabs and codes 26: read or not, they read as empty lines and the
// end of the text.
bool OnlyLineEnds(const InputText& text, std::size_t first)
{
    for (std::size_t at = first; at < text.size; ++at)
    {
        const unsigned char character = At(text, at);
        if (character != CarriageReturn && character != LineFeed && character != ' ' && character != '\t' &&
            character != EndOfFileMark)
        {
            return false;
        }
    }
    return true;
}

} // namespace

void ScanBytes(const InputText& text, Program program, const std::string& path, Problems& problems)
{
    const unsigned char* const bytes = Span(text, 0);
    const std::size_t size = text.size;
    const std::size_t end = text.textEnd;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        Add(problems, Weight::Warning, 0,
            "the file starts with a UTF-8 byte-order mark: its three characters are read as part of the "
            "first "
            "number or line",
            "sed -i '1s/^\\xEF\\xBB\\xBF//' " + ShellWord(path));
    }
    else if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    {
        Add(problems, Weight::Warning, 0,
            "the file starts with a UTF-16 byte-order mark: it is UTF-16 text, whose every second character "
            "is a "
            "NUL or another code to the programs",
            "iconv -f UTF-16 -t ISO-8859-1 " + ShellWord(path) + " >input.new && mv input.new " +
                ShellWord(path));
    }

    const ControlCounts& counts = text.controls;
    if (counts.bareLineFeeds > 0)
    {
        // Each LF gets a CR, and one where it had one already loses it
        // again, so that a mixed file gets no second CR; a last line without
        // an LF is left to its own fix.
        const Weight weight = BareLineFeedWeight(text, program);
        const std::string name = RowOf(program).name;
        const std::string unchanged =
            weight == Weight::Warning ? ""
            : RowOf(program).lineReading == LineReading::FirstNumber
                ? ", but " + name + " reads its number across LF as across a blank"
                : ", but only separators follow in the line " + name + " reads, and it passes over them";
        Add(problems, weight, counts.firstBare,
            Count(counts.bareLineFeeds, "line ends", "lines end") +
                " with LF alone, without CR, the first here: the programs see no line end there, so lines "
                "run together" +
                unchanged,
            "sed -i -z 's/\\n/\\r\\n/g; s/\\r\\r\\n/\\r\\n/g' " + ShellWord(path));
    }
    if (counts.doubleReturns > 0)
    {
        // The whole file is one text to sed -z, so that runs of CR anywhere
        // in it, not only at the end of a line between LFs, become one CR.
        Add(problems, FirstLineOnly(program) ? Weight::Note : Weight::Warning, counts.firstDouble,
            Count(counts.doubleReturns, "line end holds", "line ends hold") +
                " CR CR, the first here: the second CR ends an empty line of its own",
            "sed -i -z 's/\\r\\r*/\\r/g' " + ShellWord(path));
    }
    if (counts.nulCount > 0)
    {
        Add(problems, Weight::Warning, counts.firstNul,
            Count(counts.nulCount, "NUL character", "NUL characters") +
                " (code 0), the first here: a number read passes over them as a separator, a line read keeps "
                "them");
    }
    if (end + 1 < size)
    {
        Add(problems, OnlyLineEnds(text, end + 1) ? Weight::Note : Weight::Warning, end,
            "a code 26 ends the readable text here: the " +
                Count(size - end - 1, "character after it is", "characters after it are") + " never read");
    }
    if (end > 0 && At(text, end - 1) != CarriageReturn && At(text, end - 1) != LineFeed)
    {
        // The line end goes before a code 26, where the text ends.
        // The layer ends a line at the end of the text as at CR LF.
        Add(problems, Weight::Note, end - 1, "the last line has no line end",
            end == size ? "printf '\\r\\n' >>" + ShellWord(path)
                        : "sed -i -z '0,/\\x1A/s//\\r\\n&/' " + ShellWord(path));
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

std::string Quoted(const unsigned char* characters, std::size_t count)
{
    std::string quoted = "'";
    quoted += Shown(characters, count);
    quoted += '\'';
    return quoted;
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
