/*
 * Carries out a check's file operations on input.txt through the text-file layer and turns
 * failures and findings into entries of the caller's problem list. An operation notes the offset
 * before it, calls the layer and ends in Fine, which reports a pending error at that offset and
 * tells the caller to stop. Warnings of a repeating kind are stored once and counted; Finish
 * writes the counts into the stored texts, so it must come after the last warning and before the
 * list is reordered.
 */
#include "batchprograms/check/Reader.h"

#include "batchprograms/explain/Explain.h"
#include "common/NumberGrammar.h"

#include <algorithm>
#include <utility>

namespace
{

// The file of every check: one at a time, as a program has it.
TextFile input;

} // namespace

std::string Number(long long value)
{
    return std::to_string(value);
}

std::string Of(const char* thing, long long index, long long count)
{
    return std::string(thing) + " " + Number(index) + " of " + Number(count);
}

// The member input is a reference to the one file object above, named with :: because the member
// hides it; two readers alive at once would move the same file.
Reader::Reader(InputText& text, Problems& problems, const char* program)
    : text(text), problems(problems), program(program), input(::input)
{
}

bool Reader::Open()
{
    OpenRead(input, "input.txt");
    return Fine(0);
}

bool Reader::Skip()
{
    const std::size_t before = Offset();
    SkipLine(input);
    return Fine(before);
}

void Reader::Tail(const std::string& why)
{
    TailFrom(furthest, why);
}

void Reader::TailFrom(std::size_t offset, const std::string& why)
{
    const std::size_t start = TokenStart(text, offset);
    if (start < text.textEnd)
    {
        Warn(start, "this and the rest of the file are never read: " + why);
    }
}

bool Reader::Repeated(Repeat repeat)
{
    const int kind = static_cast<int>(repeat);
    // Counts the repetition itself, so a caller that gets true must not call Warn too, or the
    // warning counts twice. The first one is entered by Add, not here.
    if (repeats[kind] > 0)
    {
        ++repeats[kind];
        return true;
    }
    return false;
}

void Reader::Warn(std::size_t offset, std::string message, Repeat repeat)
{
    Add(Weight::Warning, offset, std::move(message), repeat);
}

void Reader::Note(std::size_t offset, std::string message)
{
    Add(Weight::Note, offset, std::move(message), Repeat::None);
}

void Reader::Add(Weight weight, std::size_t offset, std::string message, Repeat repeat)
{
    const int kind = static_cast<int>(repeat);
    if (repeat != Repeat::None && repeats[kind] > 0)
    {
        ++repeats[kind];
        return;
    }
    if (repeat != Repeat::None)
    {
        repeats[kind] = 1;
        // An index, not a pointer: problems may move its elements as it grows.
        firsts[kind] = problems.size();
    }
    problems.push_back({static_cast<long long>(offset), weight, std::move(message), {}});
}

void Reader::Error(std::size_t offset, std::string message)
{
    problems.push_back({static_cast<long long>(offset), Weight::Error, std::move(message), {}});
}

void Reader::Finish()
{
    for (int kind = 1; kind < static_cast<int>(Repeat::Count); ++kind)
    {
        // The count includes the first warning: three of a kind read "(and 2 more like it)".
        if (repeats[kind] > 1)
        {
            problems[firsts[kind]].text += " (and " + Number(repeats[kind] - 1) + " more like it)";
        }
    }
}

void Reader::Close()
{
    if (input.mode != TextMode::Closed)
    {
        CloseFile(input);
    }
}

bool Reader::Fine(std::size_t offset)
{
    // Noted before the error test, so that Tail also knows how far a failed operation got.
    furthest = std::max(furthest, Offset());
    const int number = PendingError();
    if (number == NoError)
    {
        return true;
    }
    Error(offset,
          std::string(program) + " stops here with error " + Number(number) + ": " + ErrorMeaning(number));
    return false;
}

bool ReaderDetail::Fits16Plain(const unsigned char* token, std::size_t length)
{
    long long whole = 0;
    int stop = 0;
    TextFileDetail::ConvertWholeNumber(token, static_cast<int>(length), whole, stop);
    return whole >= INT16_MIN && whole <= INT16_MAX;
}

bool ReaderDetail::Fits16(const unsigned char* token, std::size_t length)
{
    // Four characters name at most 9999, or $FFF: most tokens need no
    // conversion.
    if (length <= 4)
    {
        return true;
    }
    // Leading zeros add nothing to the whole value, and a relation line pads
    // its numbers with up to 255 of them: only the sign, the $ and the
    // digits after the zeros are converted, in one step over the zeros.
    std::size_t start = token[0] == '+' || token[0] == '-' ? 1 : 0;
    start += start < length && token[start] == '$' ? 1 : 0;
    const std::size_t zeros =
        start < length
            ? static_cast<std::size_t>(CharacterRun(token + start, static_cast<int>(length - start), '0'))
            : 0;
    unsigned char shortened[16];
    const std::size_t rest = length - start - zeros;
    // Without zeros there is nothing to shorten, and digits that would overflow the buffer after
    // the sign and $ go the plain way. "-00040000" has start 1, zeros 3 and rest 5, so "-40000" is
    // converted and found out of range.
    if (zeros == 0 || rest > sizeof shortened - start)
    {
        return Fits16Plain(token, length);
    }
    if (rest == 0)
    {
        return true;
    }
    std::copy_n(token, start, shortened);
    std::copy_n(token + start + zeros, rest, shortened + start);
    return Fits16Plain(shortened, start + rest);
}

bool Reader::Fits16(const unsigned char* token, std::size_t length)
{
    return ReaderDetail::Fits16(token, length);
}
