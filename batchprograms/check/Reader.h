// What every program's check shares: a reader that goes through the layer
// exactly as a program does, one operation at a time, and turns what the
// layer reports into problems at their places. Each program's check, one
// file for each, plugs its findings into the program's reading model.
#pragma once

#include "batchprograms/check/InputText.h"
#include "batchprograms/check/Problems.h"
#include "common/Probe.h"
#include "common/TextFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// Characters of a token that a report shows.
constexpr std::size_t ShownLength = 40;

// Warnings that can come once for every number or line are reported at
// their first place, with how many more there are.
enum class Repeat
{
    None,
    LongToken,
    Beyond16Bits,
    NoItem,
    MemberOutside,
    MembersPastLine,
    PointAcrossLines,
    KindMoved,
    LongLine,
    Count,
};

std::string Number(long long value);

// A fixed description, for the reads that take one lazily.
inline auto Words(const char* text)
{
    return [text] { return std::string(text); };
}

// "thing index of count".
std::string Of(const char* thing, long long index, long long count);

// Whether a number text that the grammar took stays within 16 bits, by the
// grammar's own whole value of it: the plain body converts every character,
// the other passes over leading zeros first; a test holds one to the other.
namespace ReaderDetail
{
bool Fits16Plain(const unsigned char* token, std::size_t length);
bool Fits16(const unsigned char* token, std::size_t length);
} // namespace ReaderDetail

class Reader
{
  public:
    Reader(InputText& text, Problems& problems, const char* program);

    std::size_t Offset() const
    {
        return static_cast<std::size_t>(ReadOffset(input));
    }

    // The place of the token that the last Int read, and whether it met the
    // end of the text instead.
    std::size_t tokenStart = 0;
    std::size_t tokenEnd = 0;
    bool atEnd = false;

    // OpenRead, at the start of each pass.
    bool Open();

    // ReadInt into value; what names the number for the report. False when
    // the program stops here. A token that an earlier pass read is judged
    // once.
    template <typename What> bool Int(std::int16_t& value, const What& what)
    {
        const std::size_t before = Offset();
        value = ReadInt(input);
        tokenStart = TokenStart(text, before);
        tokenEnd = std::max(Offset(), tokenStart);
        atEnd = tokenStart >= text.textEnd;
        if (PendingError() == InvalidNumber)
        {
            Error(tokenStart, Quoted(Span(text, tokenStart), tokenEnd - tokenStart) +
                                  " is not a number, where " + program + " reads " + what() +
                                  ": it stops with error 106");
            return false;
        }
        if (!Fine(before))
        {
            return false;
        }
        if (atEnd)
        {
            TextEnds([&] { return what() + ": it reads as 0"; });
        }
        else if (flagged.count(tokenStart) == 0 && Range(tokenStart, Span(text, tokenStart),
                                                         tokenEnd - tokenStart, MaxTokenLength, value, what))
        {
            flagged.insert(tokenStart);
        }
        return true;
    }

    bool Skip();

    // ReadRest and then SkipLine, the statement of a line read as text.
    template <typename What> bool RestAndSkip(LineView& line, const What& what)
    {
        const std::size_t before = Offset();
        ReadRest(input, line);
        return Fine(before) && SkipAfterRest(line.text.length, what);
    }

    template <typename What> bool RestAndSkip(CountedString& line, const What& what)
    {
        const std::size_t before = Offset();
        ReadRest(input, line);
        return Fine(before) && SkipAfterRest(line.length, what);
    }

    // Whether the next read meets the end of the text.
    bool AtTextEnd() const
    {
        return Offset() >= text.textEnd;
    }

    // Text after the furthest character that any pass read, which the
    // program never reads, with why.
    void Tail(const std::string& why);

    // The same from offset on, for a program that reads less than a pass
    // consumed.
    void TailFrom(std::size_t offset, const std::string& why);

    // Warns once of the end of the text met before what the program reads.
    template <typename What> void TextEnds(const What& what)
    {
        if (!endNoted)
        {
            endNoted = true;
            Warn(text.textEnd, "the text ends before " + what());
        }
    }

    // Warns of a number text that the grammar took, of length characters
    // from start, when it names more than 16 bits or has more characters
    // than the limit that count; true when it does either. token holds at
    // least the first min(length, ShownLength) characters and those that
    // count.
    template <typename What>
    bool Range(std::size_t start, const unsigned char* token, std::size_t length, std::size_t limit,
               std::int16_t value, const What& what)
    {
        const auto shown = [&] { return Quoted(token, length); };
        const bool longToken = length > limit;
        const bool beyond = !longToken && !Fits16(token, length);
        if (longToken && !Repeated(Repeat::LongToken))
        {
            Warn(start,
                 shown() + " has " + Number(static_cast<long long>(length)) +
                     " characters, of which only the first " + Number(static_cast<long long>(limit)) +
                     " count: " + what() + " reads as " + Number(value),
                 Repeat::LongToken);
        }
        else if (beyond && !Repeated(Repeat::Beyond16Bits))
        {
            Warn(start,
                 shown() + " is beyond 16 bits: " + what() + " reads as " + Number(value) +
                     ", its value modulo 65536",
                 Repeat::Beyond16Bits);
        }
        return longToken || beyond;
    }

    // Counts a warning of that kind when one is already reported: the
    // caller then builds no message for it.
    bool Repeated(Repeat repeat);

    void Warn(std::size_t offset, std::string message, Repeat repeat = Repeat::None);

    void Note(std::size_t offset, std::string message);

    void Error(std::size_t offset, std::string message);

    // Says how often each repeated warning came.
    void Finish();

    // Closes the file where a check left it open.
    void Close();

    InputText& text;
    Problems& problems;
    const char* program;

  private:
    void Add(Weight weight, std::size_t offset, std::string message, Repeat repeat);

    // False, with the problem reported, when an operation failed; notes
    // how far the passes have read.
    bool Fine(std::size_t offset);

    // The SkipLine after a ReadRest that took length characters; it tells
    // whether the line held more than ReadRest takes: beyond its CR LF, or
    // where the character after the 255 is no CR.
    template <typename What> bool SkipAfterRest(int length, const What& what)
    {
        const std::size_t end = Offset();
        if (!Skip())
        {
            return false;
        }
        const std::size_t skipped = Offset() - end;
        if (length == MaxStringLength && (skipped > 2 || (skipped > 0 && At(text, end) != '\r')) &&
            !Repeated(Repeat::LongLine))
        {
            Warn(end,
                 "the line is longer than 255 characters: " + std::string(program) +
                     " reads only the first 255 of " + what(),
                 Repeat::LongLine);
        }
        return true;
    }

    // Whether a number text that the grammar took stays within 16 bits, by
    // the grammar's own whole value of it.
    static bool Fits16(const unsigned char* token, std::size_t length);

    TextFile& input;
    bool endNoted = false;
    // The furthest character that a pass consumed.
    std::size_t furthest = 0;
    // The starts of the tokens that Int warned of, so that a token that both
    // of members' passes read is reported once. Only the rare tokens with a
    // warning are kept: judged again, any other gives none again.
    std::set<std::size_t> flagged;
    long long repeats[static_cast<int>(Repeat::Count)] = {};
    std::size_t firsts[static_cast<int>(Repeat::Count)] = {};
};

// The reads that every program's reading model asks (Open, Skip, AtTextEnd),
// through a reader: the base of each check's and the picture's class for a
// model, which add the reads that name what they take, and the calls for
// what was read.
class ReaderReads
{
  public:
    explicit ReaderReads(Reader& reader) : reader(reader)
    {
    }

    bool Open()
    {
        return reader.Open();
    }

    bool Skip()
    {
        return reader.Skip();
    }

    bool AtTextEnd() const
    {
        return reader.AtTextEnd();
    }

  protected:
    Reader& reader;
};
