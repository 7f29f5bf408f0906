/*
 * Replays the reads that one of six programs makes on a folder's input.txt and prints each problem
 * found, with line and column where it has a place. CheckFolder enters the folder, loads the bytes
 * into an InputText and hands Run a Reader, which moves through the same file by way of the shared
 * TextFile input. The check routine for the program then issues reads in the program's order, and
 * Reader maps each read position back to the loaded text to place its reports. Problems gather in
 * one vector; Finish must complete their wording before they are sorted by offset and printed.
 */
#include "batchprograms/Check.h"

#include "batchprograms/Explain.h"
#include "batchprograms/InputText.h"
#include "batchprograms/Problems.h"
#include "chains/Relation.h"
#include "common/Probe.h"
#include "common/TextFile.h"
#include "rectangles/Points.h"
#include "roman/Numerals.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The tables of chains and members, sized as in their mains: a count above
// one is refused there with error 106.
constexpr int ChainItems = 1000;
constexpr int MemberItems = 5000;
constexpr int MemberListSize = 500;
constexpr int InvalidNumber = 106;
// A number text of a relation line that gives 0 is first converted this far.
constexpr int PrefixLength = 24;
// Characters of a token that a report shows.
constexpr std::size_t ShownLength = 40;
// Only this many characters of a token count for ReadInt.
constexpr std::size_t TokenLimit = 32;

// Indexed by the value of Program: CheckFolder looks a name up here and ProgramNamed casts the
// index back, so the order must match the enum.
const char* const programNames[] = {"chains", "rects", "axisrects", "toroman", "fromroman", "members"};

// The one file variable of all checks. Reader takes its offsets from it, and CheckFolder closes it
// at the end, whatever check ran.
TextFile input;

// How many of the first count characters are that character: padding of
// 250 blanks or zeros is passed 8 at a time.
std::size_t RunOf(const unsigned char* text, std::size_t count, unsigned char character)
{
    // Filling all eight bytes with the same character makes the comparison independent of byte
    // order.
    std::uint64_t eight = 0;
    std::memset(&eight, character, sizeof eight);
    std::size_t at = 0;
    // The length test comes first, so no eight bytes are copied from beyond count. With 19 blanks
    // two words match, at becomes 16, and the loop below takes the last 3.
    for (std::uint64_t word = 0; at + 8 <= count && (std::memcpy(&word, text + at, 8), word == eight);
         at += 8)
    {
    }
    // Also finds the exact end of the run inside a word that matched only in part.
    while (at < count && text[at] == character)
    {
        ++at;
    }
    return at;
}

// Warnings that can come once for every number or line are reported at
// their first place, with how many more there are.
enum class Repeat
{
    // Stands for a warning that is reported each time; its slot in the counters stays unused.
    None,
    LongToken,
    Beyond16Bits,
    NoItem,
    MemberOutside,
    MembersPastLine,
    PointAcrossLines,
    KindMoved,
    LongLine,
    // Must stay last: it gives the size of the counter arrays and the end of the loop in Finish.
    Count,
};

std::string Number(long long value)
{
    return std::to_string(value);
}

// Reads through the layer exactly as a program does, one operation at a
// time, and turns what the layer reports into problems at their places.
class Reader
{
  public:
    Reader(InputText& text, Problems& problems, const char* program)
        : text(text), problems(problems), program(program)
    {
    }

    // The position in the file that the layer has reached, used as an index into the loaded text.
    std::size_t Offset() const
    {
        return static_cast<std::size_t>(ReadOffset(input));
    }

    // The place of the token that the last Int read, and whether it met the
    // end of the text instead.
    std::size_t tokenStart = 0;
    // Kept at or after tokenStart, so that their unsigned difference is a length and cannot wrap.
    std::size_t tokenEnd = 0;
    bool atEnd = false;

    // Starts again from the first character, which CheckMembers uses for its second pass. A
    // failure is placed at offset 0, as nothing has been read yet.
    bool Open()
    {
        OpenRead(input, "input.txt");
        return Fine(0);
    }

    // ReadInt into value; what names the number for the report. False when
    // the program stops here.
    template <typename What> bool Int(std::int16_t& value, const What& what)
    {
        // ReadInt may pass over characters before the number, so the place of the token is worked
        // out from this offset once the read is done.
        const std::size_t before = Offset();
        value = ReadInt(input);
        tokenStart = TokenStart(text, before);
        tokenEnd = std::max(Offset(), tokenStart);
        atEnd = tokenStart >= text.textEnd;
        // A bad number gets a message that quotes the token and says what was expected; any other
        // error goes through Fine with its general meaning.
        if (PendingError() == InvalidNumber)
        {
            Error(tokenStart, "'" +
                                  Shown(Span(text, tokenStart, std::min(tokenEnd - tokenStart, ShownLength)),
                                        tokenEnd - tokenStart) +
                                  "' is not a number, where " + program + " reads " + what() +
                                  ": it stops with error 106");
            return false;
        }
        // Other failures are placed where the read began, not at a token.
        if (!Fine(before))
        {
            return false;
        }
        // Past the text a read still succeeds and gives 0, so this is a warning and the check goes
        // on, as the program would.
        if (atEnd)
        {
            TextEnds([&] { return what() + ": it reads as 0"; });
        }
        else
        {
            const std::size_t length = tokenEnd - tokenStart;
            // At most 40 characters are handed over together with the true length, which keeps the
            // 32 that count and still lets Range report how long the token is.
            Range(tokenStart, Span(text, tokenStart, std::min(length, ShownLength)), length, TokenLimit,
                  value, what);
        }
        return true;
    }

    bool Skip()
    {
        const std::size_t before = Offset();
        SkipLine(input);
        return Fine(before);
    }

    // ReadRest and then SkipLine, the statement of a line read as text.
    template <typename What> bool RestAndSkip(LineView& line, const What& what)
    {
        const std::size_t before = Offset();
        ReadRest(input, line);
        // The order matters: SkipLine runs only after a read that succeeded, so a failure is
        // reported once and at the start of the line.
        return Fine(before) && SkipAfterRest(line.text.length, what);
    }

    // The same statement for a line that is read into a counted string, whose length stands in the
    // string itself.
    template <typename What> bool RestAndSkip(CountedString& line, const What& what)
    {
        const std::size_t before = Offset();
        ReadRest(input, line);
        return Fine(before) && SkipAfterRest(line.length, what);
    }

    // Whether the next read meets the end of the text.
    bool AtTextEnd() const
    {
        // Goes by position alone: blanks or empty lines that are left still count as text.
        return Offset() >= text.textEnd;
    }

    // Text at or after offset that the program never reads, with why.
    void Tail(std::size_t offset, const std::string& why)
    {
        // Moving on to the next token first means that a tail without one gives no warning.
        const std::size_t start = TokenStart(text, offset);
        if (start < text.textEnd)
        {
            Warn(start, "this and the rest of the file are never read: " + why);
        }
    }

    // Warns once of the end of the text met before what the program reads.
    template <typename What> void TextEnds(const What& what)
    {
        // Once the text has ended, each later read meets the end too; only the first is worth a
        // warning, and what is called for that one alone.
        if (!endNoted)
        {
            endNoted = true;
            Warn(text.textEnd, "the text ends before " + what());
        }
    }

    // A number text that the grammar took, which names more than 16 bits or
    // has characters that do not count.
    // token holds the first min(length, ShownLength) characters, at least
    // those that count.
    template <typename What>
    void Range(std::size_t start, const unsigned char* token, std::size_t length, std::size_t limit,
               std::int16_t value, const What& what)
    {
        // A lambda, so that the quoted text is built only when a warning is really made.
        const auto shown = [&] { return "'" + Shown(token, length) + "'"; };
        // A long token that was only counted goes on to the next test, but fails it by its length,
        // so it is never counted under both kinds.
        if (length > limit && !Repeated(Repeat::LongToken))
        {
            Warn(start,
                 shown() + " has " + Number(static_cast<long long>(length)) +
                     " characters, of which only the first " + Number(static_cast<long long>(limit)) +
                     " count: " + what() + " reads as " + Number(value),
                 Repeat::LongToken);
            return;
        }
        // By the rule in the message 70000 reads as 4464 and 40000 as -25536.
        if (length <= limit && !Fits16(token, length) && !Repeated(Repeat::Beyond16Bits))
        {
            Warn(start,
                 shown() + " is beyond 16 bits: " + what() + " reads as " + Number(value) +
                     ", its value modulo 65536",
                 Repeat::Beyond16Bits);
        }
    }

    // Counts a warning of that kind when one is already reported: the
    // caller then builds no message for it.
    bool Repeated(Repeat repeat)
    {
        // Counts only after a first report exists. Callers ask this before they call Warn, so a
        // first warning is recorded by Warn and a later one is counted here, each exactly once.
        const int kind = static_cast<int>(repeat);
        if (repeats[kind] > 0)
        {
            ++repeats[kind];
            return true;
        }
        return false;
    }

    void Warn(std::size_t offset, std::string message, Repeat repeat = Repeat::None)
    {
        const int kind = static_cast<int>(repeat);
        // Covers callers that did not ask Repeated first.
        if (repeat != Repeat::None && repeats[kind] > 0)
        {
            ++repeats[kind];
            return;
        }
        if (repeat != Repeat::None)
        {
            repeats[kind] = 1;
            // An index rather than a pointer, because push_back may move the elements. It holds
            // until the vector is sorted.
            firsts[kind] = problems.size();
        }
        problems.push_back({static_cast<long long>(offset), false, std::move(message), {}});
    }

    // Only records the problem. Ending the replay is up to the caller, which returns after it.
    void Error(std::size_t offset, std::string message)
    {
        problems.push_back({static_cast<long long>(offset), true, std::move(message), {}});
    }

    // Says how often each repeated warning came.
    void Finish()
    {
        // Starts at 1 to pass over None. It changes problems by their stored index, so it has to
        // run before the sort in CheckFolder.
        for (int kind = 1; kind < static_cast<int>(Repeat::Count); ++kind)
        {
            // The count includes the first report: a kind met 5 times gets "and 4 more like it", a
            // kind met once gets no addition.
            if (repeats[kind] > 1)
            {
                problems[firsts[kind]].text += " (and " + Number(repeats[kind] - 1) + " more like it)";
            }
        }
    }

    InputText& text;
    Problems& problems;
    const char* program;

  private:
    // False, with the problem reported, when an operation failed.
    bool Fine(std::size_t offset)
    {
        const int number = PendingError();
        if (number == 0)
        {
            return true;
        }
        Error(offset, std::string(program) + " stops here with error " + Number(number) + ": " +
                          ErrorMeaning(number));
        return false;
    }

    // The SkipLine after a ReadRest that took length characters; it tells
    // whether the line held more than ReadRest takes: beyond its CR LF, or
    // where the character after the 255 is no CR.
    template <typename What> bool SkipAfterRest(int length, const What& what)
    {
        // The place just after the characters that ReadRest took; what SkipLine passes from here
        // was not read as text.
        const std::size_t end = Offset();
        SkipLine(input);
        if (!Fine(end))
        {
            return false;
        }
        const std::size_t skipped = Offset() - end;
        // With 255 characters and CR LF, 2 are skipped and the first is CR: no warning. With 256
        // and CR LF it is 3, and with 256 at the end of the text it is 1 that is no CR: both warn.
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

    // Whether a number text that the grammar took stays within 16 bits: its
    // digits, without sign and leading zeros, compared as text with the
    // largest magnitude of its sign.
    static bool Fits16(const unsigned char* token, std::size_t length)
    {
        std::size_t at = 0;
        bool negative = false;
        if (at < length && (token[at] == '+' || token[at] == '-'))
        {
            negative = token[at] == '-';
            ++at;
        }
        // The sign comes before the $, so the base is looked for only after the sign has been
        // passed.
        const bool hexadecimal = at < length && token[at] == '$';
        at += hexadecimal ? 1 : 0;
        // The last digit stays, so that a text of zeros keeps one.
        at += length > at ? RunOf(token + at, length - at - 1, '0') : 0;
        // The negative side reaches one further: -32768 fits and 32768 does not, and likewise
        // -$8000 fits and $8000 does not.
        const char* largest = hexadecimal ? (negative ? "8000" : "7FFF") : (negative ? "32768" : "32767");
        const std::size_t digits = length - at;
        const std::size_t largestDigits = std::strlen(largest);
        // Without leading zeros a longer text is a larger number, so most texts are settled by
        // length and no value is computed that could overflow.
        if (digits != largestDigits)
        {
            return digits < largestDigits;
        }
        for (std::size_t place = 0; place < digits; ++place)
        {
            // Capitals make $7fff equal to 7FFF. With equal lengths the first differing digit
            // decides, since the codes of 0 to 9 lie below those of A to F.
            const int digit = std::toupper(token[at + place]);
            if (digit != largest[place])
            {
                return digit < largest[place];
            }
        }
        return true;
    }

    bool endNoted = false;
    // How often each kind came, the first report included.
    long long repeats[static_cast<int>(Repeat::Count)] = {};
    // Where in problems the first report of each kind stands; meaningful only once its count is
    // above 0.
    std::size_t firsts[static_cast<int>(Repeat::Count)] = {};
};

// A fixed description, for the reads that take one lazily.
auto Words(const char* text)
{
    // The lambda keeps the pointer, not a copy, so text must outlive it; the callers here pass
    // literals.
    return [text] { return std::string(text); };
}

// Builds phrases such as "item 3 of 10".
std::string Of(const char* thing, long long index, long long count)
{
    return std::string(thing) + " " + Number(index) + " of " + Number(count);
}

// Replays a single number and the rest of its line, then reports whatever follows.
void CheckToRoman(Reader& reader)
{
    std::int16_t n = 0;
    // The chain stops at the first operation that fails; that operation has already reported why.
    if (!reader.Open() || !reader.Int(n, Words("its number")) || !reader.Skip())
    {
        return;
    }
    reader.Tail(reader.Offset(), "toroman reads only the first number");
}

// Reads the first line, lets FromRoman decide whether it is accepted, then sorts its characters
// into letters, passed over and refused to explain the verdict.
void CheckFromRoman(Reader& reader)
{
    CountedString numeral;
    if (!reader.Open() || !reader.RestAndSkip(numeral, Words("the numeral's line")))
    {
        return;
    }
    const std::size_t after = reader.Offset();
    // The program's own conversion gives the verdict; the characters it
    // refuses are those that are no numeral letter and above code 32.
    FromRoman(numeral);
    const bool refused = PendingError() == InvalidNumber;
    // The refusal was provoked here on purpose and has been noted in refused; left pending it
    // would look like a failed read to a later call of Fine.
    ClearPendingError();
    int letters = 0;
    int passed = 0;
    int firstPassed = 0;
    int firstRefused = 0;
    int refusedCount = 0;
    // The characters stand at 1 to length. The line opens the file, so index i is at file offset i
    // - 1, which the reports below rely on.
    for (int i = 1; i <= numeral.length; ++i)
    {
        const unsigned char character = numeral.chars[i];
        bool letter = false;
        for (int p = 1; p <= RomanLetterCount; ++p)
        {
            letter = letter || RomanTable.letters.chars[p] == character;
        }
        if (letter)
        {
            ++letters;
        }
        else if (character <= ' ')
        {
            // Stores the index only while the count is still 0, so the first such character is
            // kept and later ones are just counted.
            firstPassed = passed++ == 0 ? i : firstPassed;
        }
        else
        {
            firstRefused = refusedCount++ == 0 ? i : firstRefused;
        }
    }
    // Needs both the verdict and a character to point at, so that the report always has a place.
    if (refused && firstRefused > 0)
    {
        const unsigned char character = numeral.chars[firstRefused];
        std::string message = "'" + Shown(&character, 1) + "' is not a numeral letter (I, V, X, L, C, D or M";
        message += character >= 'a' && character <= 'z' ? ", capitals only)" : ")";
        // The first refused character is already named, so the rest are refusedCount - 1: with 3
        // refused the message ends in "nor are 2 more characters".
        if (refusedCount > 1)
        {
            message += refusedCount == 2
                           ? ", nor is 1 more character of the line"
                           : ", nor are " + Number(refusedCount - 1) + " more characters of the line";
        }
        reader.Error(static_cast<std::size_t>(firstRefused - 1),
                     message + ": fromroman stops with error 106");
        return;
    }
    // Reached only when the refusal above was not reported, so these are warnings about input that
    // is accepted.
    if (passed > 0)
    {
        reader.Warn(
            static_cast<std::size_t>(firstPassed - 1),
            Number(passed) + (passed == 1 ? " character" : " characters") +
                " of the numeral's line other than the numeral letters, the first here (blanks, tabs, "
                "control characters): fromroman passes over them");
    }
    // A line of blanks gets this warning as well as the one above; an empty line gets only this
    // one.
    if (letters == 0)
    {
        reader.Warn(0, "the first line holds no numeral letter: fromroman writes 0");
    }
    reader.Tail(after, "fromroman reads only the first line");
}

// Why a relation line whose letters are no pair of classes names no item.
std::string NoPairReason(const TextView& line, int blank, unsigned char first, unsigned char second)
{
    // The causes are tried in order and the first that fits is given. The later ones rely on the
    // earlier: second means the letter after the blank only when there is a blank.
    if (line.length == 0)
    {
        return "the line is empty";
    }
    if (blank == 0)
    {
        return "it holds no blank between its two items";
    }
    const auto lower = [](unsigned char c) { return c == 'a' || c == 'b' || c == 'c'; };
    if (lower(first) || lower(second))
    {
        return "the letters of the classes are capitals A, B and C";
    }
    // CheckRelation passes 0 when the line has no character after its blank.
    if (second == 0)
    {
        return "nothing follows its blank (a trailing blank?), so the second item is missing";
    }
    if (second == ' ')
    {
        return "a second blank follows its first, where the second item's letter must stand";
    }
    if (first == second)
    {
        return "it relates two items of one class";
    }
    return "'" + Shown(&first, 1) + "' and '" + Shown(&second, 1) + "' are not two of the letters A, B and C";
}

// Whether the grammar stopped at a digit of the number's own base: at the
// digit that makes its value too large.
bool StopsAtLimit(const TextView& number, unsigned char stop)
{
    // A $ anywhere in the text makes it hexadecimal, so the letters A to F then count as digits
    // that could have gone on.
    const bool hexadecimal =
        std::memchr(number.first, '$', static_cast<std::size_t>(number.length)) != nullptr;
    return hexadecimal ? std::isxdigit(stop) != 0 : std::isdigit(stop) != 0;
}

// One number text of a relation line: warns when it is no number, or beyond
// 16 bits. Gives whether it is a number.
bool RelationNumberText(Reader& reader, std::size_t lineStart, const TextView& line,
                        const RelationNumber& number, unsigned char letter)
{
    const TextView text = number.text;
    // text points into the characters of line, so the difference of the two pointers is the column
    // of the number. This would be meaningless for a copied text.
    const std::size_t start = lineStart + static_cast<std::size_t>(text.first - line.first);
    const auto item = [letter] { return std::string("its ") + static_cast<char>(letter) + " item"; };
    // The program's own conversion; only a 0 can be a text that is no number.
    const std::int16_t value = number;
    // Eleven characters from a digit 1 to 9 are no number, either way they
    // go on: past 2147483647 or not wholly digits. Once such a line is
    // reported, the next is only counted.
    if (value == 0 && text.length >= 11 && text.first[0] >= '1' && text.first[0] <= '9' &&
        reader.Repeated(Repeat::NoItem))
    {
        return false;
    }
    // Stays 0, meaning a number, when value is not 0: such a value shows that the text was
    // converted.
    std::int16_t errorPos = 0;
    if (value == 0)
    {
        // The grammar reads from the left and stops at the first character
        // that fails, so a failure within a prefix is the whole text's. Only
        // a prefix that ran out or passed needs the rest.
        CountedString copy;
        copy.length = std::min(text.length, PrefixLength);
        std::memcpy(copy.chars + 1, text.first, static_cast<std::size_t>(copy.length));
        ParseInt(copy, errorPos);
        // For a text of 200 characters, a failure at position 3 is final after 24 are copied. A
        // result of 0, or a position past 24, says nothing about the rest, so the whole text is
        // converted.
        if (copy.length < text.length && (errorPos == 0 || errorPos > copy.length))
        {
            copy.length = text.length;
            std::memcpy(copy.chars + 1, text.first, static_cast<std::size_t>(text.length));
            ParseInt(copy, errorPos);
        }
    }
    if (errorPos == 0)
    {
        // Fits16 expects a sign, a $ or a digit first, so leading blanks are taken off, and the
        // report points at the number itself.
        const std::size_t skipped = RunOf(text.first, static_cast<std::size_t>(text.length), ' ');
        reader.Range(start + skipped, text.first + skipped, static_cast<std::size_t>(text.length) - skipped,
                     static_cast<std::size_t>(MaxStringLength), value,
                     [&] { return "the number of " + item(); });
        return true;
    }
    // Asked before the message is put together, so a file with many bad lines pays for only one.
    if (reader.Repeated(Repeat::NoItem))
    {
        return false;
    }
    std::string why;
    if (text.length == 0)
    {
        why = "the number of " + item() + " is missing";
    }
    else
    {
        // The position can lie one past the text when it ran out too early; 0 then stands for no
        // character and matches none of the hints.
        const unsigned char stop = errorPos <= text.length ? text.first[errorPos - 1] : 0;
        why = "the number of " + item() + ", '" + Shown(text.first, static_cast<std::size_t>(text.length)) +
              "', is not a number";
        // "12 " stops at position 3, its last, and is called a trailing blank; "1 2" stops at
        // position 2 of 3, a blank inside.
        if (stop == ' ' && errorPos == text.length)
        {
            why += " (a trailing blank?)";
        }
        else if (stop == ' ')
        {
            why += " (a blank inside it)";
        }
        else if (StopsAtLimit(text, stop))
        {
            why += " (above 2147483647, or $FFFFFFFF)";
        }
    }
    reader.Warn(start, "relation line names no item: " + why + ", so it reads as 0", Repeat::NoItem);
    return false;
}

// Works on what ParseRelation left in relationLine, the two letters and the two numbers, so it
// must run after that call and before the next line is read. A line adds at most one range report.
void CheckRelation(Reader& reader, std::size_t lineStart, std::int16_t countC)
{
    const TextView line = relationLine.text;
    // Accepts only the order in which the high letter is the later one, so two items of one class
    // are no pair.
    const bool pair = (highLetter == 'B' && lowLetter == 'A') || (highLetter == 'C' && lowLetter == 'A') ||
                      (highLetter == 'C' && lowLetter == 'B');
    if (!pair)
    {
        if (reader.Repeated(Repeat::NoItem))
        {
            return;
        }
        const int blank = PositionIn(line, ' ');
        const unsigned char first = line.length >= 1 ? line.first[0] : 0;
        // PositionIn counts from 1 and first from 0, so index blank is the character after the
        // blank: in "B12 A3" blank is 4 and first[4] is A. Without a blank this gives the first
        // letter, which NoPairReason does not look at.
        const unsigned char second = blank + 1 <= line.length ? line.first[blank] : 0;
        reader.Warn(lineStart,
                    "relation line '" + Shown(line.first, static_cast<std::size_t>(line.length)) +
                        "' names no item: " + NoPairReason(line, blank, first, second),
                    Repeat::NoItem);
        return;
    }
    // Both numbers are checked before either result is tested, so a line with two bad numbers has
    // both of them reported or counted.
    const bool highIsNumber = RelationNumberText(reader, lineStart, line, highNumber, highLetter);
    const bool lowIsNumber = RelationNumberText(reader, lineStart, line, lowNumber, lowLetter);
    const std::int16_t high = highNumber;
    const std::int16_t low = lowNumber;
    const std::size_t highStart = lineStart + static_cast<std::size_t>(highNumber.text.first - line.first);
    const std::size_t lowStart = lineStart + static_cast<std::size_t>(lowNumber.text.first - line.first);
    // Already reported as text; a range report on the 0 it reads as would only repeat that.
    if (!highIsNumber || !lowIsNumber)
    {
        return;
    }
    // Repeated counts as it answers, so a counted line falls through to the next branches. Each of
    // them tests the earlier conditions again in reverse, which keeps one line from being counted
    // twice.
    if ((high < 1 || high > ChainItems) && !reader.Repeated(Repeat::NoItem))
    {
        reader.Warn(highStart,
                    std::string("relation line names no item: the number of its ") +
                        static_cast<char>(highLetter) + " item is " + Number(high) + ", outside 1 to 1000",
                    Repeat::NoItem);
    }
    else if (high >= 1 && high <= ChainItems && highLetter == 'C' && high > countC &&
             !reader.Repeated(Repeat::NoItem))
    {
        reader.Warn(highStart,
                    "relation line names C item " + Number(high) + ", above countC (" + Number(countC) +
                        "): its chain is never written",
                    Repeat::NoItem);
    }
    else if (high >= 1 && high <= ChainItems && !(highLetter == 'C' && high > countC) && lowLetter != 'A' &&
             (low < 1 || low > ChainItems) && !reader.Repeated(Repeat::NoItem))
    {
        // The low item is a B here: the number of an A item is not checked against the range.
        reader.Warn(lowStart,
                    "relation line names no item: the number of its B item is " + Number(low) +
                        ", outside 1 to 1000, so no chain goes through it",
                    Repeat::NoItem);
    }
}

// Replays the header, the relation count and each relation line, parsing every line with the
// program's own ParseRelation.
void CheckChains(Reader& reader)
{
    std::int16_t countA = 0;
    std::int16_t countB = 0;
    std::int16_t countC = 0;
    std::int16_t relationCount = 0;
    // Both passes of chains read the same operations from the first
    // character, so one pass meets everything that either meets.
    if (!reader.Open() || !reader.Int(countA, Words("countA, the first number of the header")))
    {
        return;
    }
    // The next Int overwrites tokenStart and atEnd, so the places needed for later reports are
    // copied after each read.
    const std::size_t headerStart = reader.tokenStart;
    if (!reader.Int(countB, Words("countB, the second number of the header")))
    {
        return;
    }
    const std::size_t countBStart = reader.tokenStart;
    if (!reader.Int(countC, Words("countC, the third number of the header")))
    {
        return;
    }
    const std::size_t countCStart = reader.tokenStart;
    const bool countCAtEnd = reader.atEnd;
    if (!reader.Skip())
    {
        return;
    }
    // Tested after all three counts and the line's rest are read, so a failure in one of those
    // reads is reported first. When both counts are too large, countB is the one named.
    if (countB > ChainItems || countC > ChainItems)
    {
        const bool b = countB > ChainItems;
        reader.Error(b ? countBStart : countCStart,
                     std::string(b ? "countB" : "countC") + " is " + Number(b ? countB : countC) +
                         ", above the " + Number(ChainItems) +
                         " items of a class that chains holds: it stops with error 106");
        return;
    }
    // If countC was missing, its place is the end of the text and not a token, and the end has
    // been reported already.
    if (!countCAtEnd && CrossesLineEnd(reader.text, headerStart, countCStart))
    {
        reader.Warn(countCStart,
                    "the header's three counts do not stand on one line: this one is read as countC, "
                    "and the rest of its line is skipped");
    }
    if (!reader.Int(relationCount, Words("the relation count")) || !reader.Skip())
    {
        return;
    }
    // Skip leaves atEnd as the count's Int set it. A count that is missing also reads as 0 but has
    // had its own warning.
    if (relationCount <= 0 && !reader.atEnd)
    {
        reader.Warn(reader.tokenStart,
                    "the relation count is " + Number(relationCount) + ": no relation line is read");
    }
    // An int counter, as relationCount can be 32767 and a 16-bit one could not go past it to end
    // the loop.
    for (int i = 1; i <= relationCount; ++i)
    {
        // Stops at the end of the text instead of going through thousands of empty lines, each of
        // which would add to the count of lines that name no item.
        if (reader.AtTextEnd())
        {
            reader.TextEnds(
                [&] { return Of("relation line", i, relationCount) + ": the rest read as empty lines"; });
            return;
        }
        // Taken before the read, since CheckRelation places its reports relative to the start of
        // the line.
        const std::size_t lineStart = reader.Offset();
        if (!reader.RestAndSkip(relationLine, [&] { return Of("relation line", i, relationCount); }))
        {
            return;
        }
        ParseRelation();
        CheckRelation(reader, lineStart, countC);
    }
    reader.Tail(reader.Offset(), "the relation count is " + Number(relationCount));
}

// Serves both programs that read a list of points; program appears only in the messages.
void CheckPoints(Reader& reader, const char* program)
{
    std::int16_t count = 0;
    if (!reader.Open() || !reader.Int(count, Words("the point count")) || !reader.Skip())
    {
        return;
    }
    if (count > MaxPoints)
    {
        reader.Error(reader.tokenStart, "the point count is " + Number(count) + ", above the " +
                                            Number(MaxPoints) + " points that " + program +
                                            " holds: it stops with error 106");
        return;
    }
    if (count <= 0 && !reader.atEnd)
    {
        reader.Warn(reader.tokenStart, "the point count is " + Number(count) + ": no point is read");
    }
    for (std::int16_t i = 1; i <= count; ++i)
    {
        std::int16_t x = 0;
        std::int16_t y = 0;
        if (!reader.Int(x, [&] { return "the x of " + Of("point", i, count); }))
        {
            return;
        }
        // Kept because reading y replaces tokenStart and atEnd.
        const std::size_t xStart = reader.tokenStart;
        const bool xAtEnd = reader.atEnd;
        if (!reader.Int(y, [&] { return "the y of " + Of("point", i, count); }) || !reader.Skip())
        {
            return;
        }
        // With x alone on its line, y comes from the next line and the rest of that line is
        // skipped, which shifts all points after it. Values that read as 0 at the end have no
        // place to compare.
        if (!xAtEnd && !reader.atEnd && CrossesLineEnd(reader.text, xStart, reader.tokenStart) &&
            !reader.Repeated(Repeat::PointAcrossLines))
        {
            reader.Warn(reader.tokenStart,
                        "the y of point " + Number(i) +
                            " is read from the line after its x: a point line needs two numbers",
                        Repeat::PointAcrossLines);
        }
    }
    reader.Tail(reader.Offset(), "the point count is " + Number(count));
}

// Replays two passes over the file: the first takes the kind of each item, the second reads
// members for the items whose kind is not 1. Both go by their own position, so they can drift
// apart.
void CheckMembers(Reader& reader)
{
    std::int16_t itemCount = 0;
    if (!reader.Open() || !reader.Int(itemCount, Words("the item count")))
    {
        return;
    }
    // Refused before the rest of the line is skipped, and before the count is used as a size
    // below.
    if (itemCount > MemberItems)
    {
        reader.Error(reader.tokenStart, "the item count is " + Number(itemCount) + ", above the " +
                                            Number(MemberItems) +
                                            " items that members holds: it stops with error 106");
        return;
    }
    if (!reader.Skip())
    {
        return;
    }
    if (itemCount <= 0 && !reader.atEnd)
    {
        reader.Warn(reader.tokenStart, "the item count is " + Number(itemCount) + ": no item is read");
    }
    // Items count from 1, so one extra element is needed. A negative count is raised to 0 first,
    // as the cast to an unsigned size would turn it into a huge number.
    std::vector<std::int16_t> kindOf(static_cast<std::size_t>(std::max<int>(itemCount, 0)) + 1);
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        if (!reader.Int(kindOf[i], [&] { return "the kind of " + Of("item", i, itemCount); }) ||
            !reader.Skip())
        {
            return;
        }
    }
    // Remembered for the report at the end, because the second pass may stop somewhere else.
    const std::size_t firstPassEnd = reader.Offset();

    // The second pass starts over and skips the header line without reading the count again.
    if (!reader.Open() || !reader.Skip())
    {
        return;
    }
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        // Decided by the kind of the first pass: the line is skipped without reading a number, so
        // a shift would go unseen here.
        if (kindOf[i] == 1)
        {
            if (!reader.Skip())
            {
                return;
            }
            continue;
        }
        std::int16_t kind = 0;
        std::int16_t memberCount = 0;
        if (!reader.Int(kind, [&] { return "the kind of " + Of("item", i, itemCount); }))
        {
            return;
        }
        const std::size_t kindStart = reader.tokenStart;
        // The two differ only when the passes stand on different lines for the same item. The
        // check goes on with the item, using the numbers that the second pass meets.
        if (kind != kindOf[i] && !reader.atEnd && !reader.Repeated(Repeat::KindMoved))
        {
            reader.Warn(kindStart,
                        "the second pass reads this as the kind of item " + Number(i) + ", " + Number(kind) +
                            ", where the first pass read " + Number(kindOf[i]) +
                            ": a blank line or a short member list moves the second pass off the item lines",
                        Repeat::KindMoved);
        }
        if (!reader.Int(memberCount, [&] { return "the member count of item " + Number(i); }))
        {
            return;
        }
        if (memberCount > MemberListSize)
        {
            reader.Error(reader.tokenStart, "the member count of item " + Number(i) + " is " +
                                                Number(memberCount) + ", above the " +
                                                Number(MemberListSize) +
                                                " members that members holds: it stops with error 106");
            return;
        }
        // The last token really read, starting with the member count. At the end of the text it
        // falls back to the kind, so that no end position is taken for a token.
        std::size_t lastStart = reader.atEnd ? kindStart : reader.tokenStart;
        for (std::int16_t j = 1; j <= memberCount; ++j)
        {
            std::int16_t member = 0;
            if (!reader.Int(member, [&] { return "member " + Number(j) + " of item " + Number(i); }))
            {
                return;
            }
            // A member missing at the end reads as 0, which is outside the range too, but it
            // belongs to the warning about the end of the text.
            if (!reader.atEnd && (member < 1 || member > itemCount) &&
                !reader.Repeated(Repeat::MemberOutside))
            {
                reader.Warn(reader.tokenStart,
                            "member " + Number(member) + " of item " + Number(i) + " names no item (1 to " +
                                Number(itemCount) + "): it counts as kind 0 and is not listed",
                            Repeat::MemberOutside);
            }
            lastStart = reader.atEnd ? lastStart : reader.tokenStart;
        }
        // Any line end between the kind and the last number means that the item ran on, whether it
        // fell before the count or between members.
        if (CrossesLineEnd(reader.text, kindStart, lastStart) && !reader.Repeated(Repeat::MembersPastLine))
        {
            reader.Warn(lastStart,
                        "item " + Number(i) + "'s line holds fewer than its " + Number(memberCount) +
                            " members: the rest are read from the lines after it",
                        Repeat::MembersPastLine);
        }
        if (!reader.Skip())
        {
            return;
        }
    }
    // Measured from the first pass, which takes one kind and skips its line for each item.
    reader.Tail(firstPassEnd, "the item count is " + Number(itemCount));
}

// Every check has the same shape: it returns early after an error, and its findings are in the
// reader's problems.
void Run(Program program, Reader& reader)
{
    switch (program)
    {
    case Program::Chains:
        CheckChains(reader);
        break;
    case Program::Rects:
    case Program::AxisRects:
        CheckPoints(reader, reader.program);
        break;
    case Program::ToRoman:
        CheckToRoman(reader);
        break;
    case Program::FromRoman:
        CheckFromRoman(reader);
        break;
    case Program::Members:
        CheckMembers(reader);
        break;
    }
}

// Expects problems in their final order. Offsets are turned into line and column only here, so the
// checks need to know nothing but positions in the text.
void Print(std::FILE* out, const std::string& path, InputText& text, const Problems& problems)
{
    for (const Problem& problem : problems)
    {
        const char* severity = problem.error ? "error" : "warning";
        // An offset of -1 marks a problem of the whole file or folder, printed without line and
        // column.
        if (problem.offset >= 0)
        {
            long long line = 0;
            long long column = 0;
            LineAndColumn(text, static_cast<std::size_t>(problem.offset), line, column);
            std::fprintf(out, "%s:%lld:%lld: %s: %s\n", path.c_str(), line, column, severity,
                         problem.text.c_str());
        }
        else
        {
            std::fprintf(out, "%s: %s: %s\n", path.c_str(), severity, problem.text.c_str());
        }
        if (!problem.fix.empty())
        {
            std::fprintf(out, "  fix: %s\n", problem.fix.c_str());
        }
    }
}

} // namespace

bool ProgramNamed(const std::string& name, Program& program)
{
    // The bound must equal the number of entries in programNames. Without a match program is left
    // as it was.
    for (int index = 0; index < 6; ++index)
    {
        if (name == programNames[index])
        {
            program = static_cast<Program>(index);
            return true;
        }
    }
    return false;
}

// Returns the number of problems, warnings included, so 0 means none. It uses the shared input, a
// static text and the working directory of the process, so two calls must not overlap.
int CheckFolder(Program program, const std::string& folder, std::FILE* out)
{
    std::string shown = folder;
    // Only for the printed path: "data//" is shown as data/input.txt. A lone slash is kept, so
    // that the root does not turn into an empty name.
    while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\'))
    {
        shown.pop_back();
    }
    const std::string path = shown.empty() ? "input.txt" : shown + "/input.txt";
    static InputText text;
    // The text is static and survives between calls, so whatever an earlier call left is released
    // before use.
    ReleaseInput(text);
    Problems problems;

    // The layer keeps only 79 characters of a name, so the file is opened
    // by its own name from inside its folder. The POSIX calls, not
    // std::filesystem, which WASI's libc++ lacks.
    char* back = getcwd(nullptr, 0);
    // An empty folder stands for the current one: nothing is entered, and nothing has to be left
    // again.
    if (!folder.empty())
    {
        if (chdir(folder.c_str()) != 0)
        {
            problems.push_back(
                {-1, true, std::string("the folder cannot be entered: ") + std::strerror(errno), {}});
            // The text is still empty here, but the only problem has offset -1, so Print does not
            // look into it.
            Print(out, path, text, problems);
            // getcwd allocated this buffer, so each way out of the function has to free it.
            std::free(back);
            return 1;
        }
    }
    // Makes sure that the error asked for after OpenRead belongs to that call and not to something
    // earlier.
    ClearPendingError();
    Reader reader(text, problems, programNames[static_cast<int>(program)]);
    // Opened once before any check, so a file that cannot be opened is reported as a whole; the
    // check routine then opens it again through Reader.
    OpenRead(input, "input.txt");
    const int opened = PendingError();
    std::string reason;
    if (opened != 0)
    {
        problems.push_back(
            {-1, true, "cannot be opened: error " + Number(opened) + ", " + ErrorMeaning(opened), {}});
    }
    else if (!LoadInput("input.txt", text, reason))
    {
        problems.push_back({-1, true, "cannot be read: " + reason, {}});
    }
    else
    {
        // Problems with the bytes come first into the vector, so at equal offsets they also print
        // before those of the replay.
        ScanBytes(text, path, problems);
        Run(program, reader);
        reader.Finish();
    }
    // A check can return in the middle of the file, so the file may still be open at this point.
    if (input.mode != TextMode::Closed)
    {
        CloseFile(input);
    }
    ClearPendingError();
    // Relative paths of the caller depend on this return. If the starting folder could not be
    // determined, back is null and the process stays where it is.
    if (!folder.empty() && back != nullptr && chdir(back) != 0)
    {
        problems.push_back(
            {-1, true, std::string("the first folder cannot be entered again: ") + std::strerror(errno), {}});
    }
    std::free(back);
    // Puts whole-file problems with offset -1 first. The stable sort keeps the order of discovery
    // for problems at the same place.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& left, const Problem& right) { return left.offset < right.offset; });
    Print(out, path, text, problems);
    ReleaseInput(text);
    return static_cast<int>(problems.size());
}
