// The check of chains over its own reading model, held to chains' own table
// size and read with its own relation parser.
#include "batchprograms/check/Reader.h"

#include "chains/ChainsReading.h"

#include <cctype>
#include <cstring>

namespace
{

// A number text of a relation line that gives 0 is first converted this far.
constexpr int PrefixLength = 24;

// Why a relation line whose letters are no pair of classes names no item.
std::string NoPairReason(const TextView& line, int blank, unsigned char first, unsigned char second)
{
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
    return Quoted(&first, 1) + " and " + Quoted(&second, 1) + " are not two of the letters A, B and C";
}

// Whether the grammar stopped at a digit of the number's own base: at the
// digit that makes its value too large.
bool StopsAtLimit(const TextView& number, unsigned char stop)
{
    const bool hexadecimal =
        std::memchr(number.first, '$', static_cast<std::size_t>(number.length)) != nullptr;
    return hexadecimal ? std::isxdigit(stop) != 0 : std::isdigit(stop) != 0;
}

// One number text of a relation line: warns when it is no number, or beyond
// 16 bits. Gives whether it is a number, and its value as chains converts it.
bool RelationNumberText(Reader& reader, std::size_t lineStart, const TextView& line,
                        const RelationNumber& number, unsigned char letter, std::int16_t& value)
{
    const TextView text = number.text;
    const std::size_t start = lineStart + static_cast<std::size_t>(text.first - line.first);
    const auto item = [letter] { return std::string("its ") + static_cast<char>(letter) + " item"; };
    // The program's own conversion; only a 0 can be a text that is no number.
    value = number;
    // Eleven characters from a digit 1 to 9 are no number, either way they
    // go on: past 2147483647 or not wholly digits. Once such a line is
    // reported, the next is only counted.
    if (value == 0 && text.length >= 11 && text.first[0] >= '1' && text.first[0] <= '9' &&
        reader.Repeated(Repeat::NoItem))
    {
        return false;
    }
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
        if (copy.length < text.length && (errorPos == 0 || errorPos > copy.length))
        {
            copy.length = text.length;
            std::memcpy(copy.chars + 1, text.first, static_cast<std::size_t>(text.length));
            ParseInt(copy, errorPos);
        }
    }
    if (errorPos == 0)
    {
        const auto skipped = static_cast<std::size_t>(CharacterRun(text.first, text.length, ' '));
        reader.Range(start + skipped, text.first + skipped, static_cast<std::size_t>(text.length) - skipped,
                     static_cast<std::size_t>(MaxStringLength), value,
                     [&] { return "the number of " + item(); });
        return true;
    }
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
        const unsigned char stop = errorPos <= text.length ? text.first[errorPos - 1] : 0;
        why = "the number of " + item() + ", '" + Shown(text.first, static_cast<std::size_t>(text.length)) +
              "', is not a number";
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

void CheckRelation(Reader& reader, std::size_t lineStart, std::int16_t countC)
{
    const TextView line = relationLine.text;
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
        const unsigned char second = blank + 1 <= line.length ? line.first[blank] : 0;
        reader.Warn(lineStart,
                    "relation line " + Quoted(line.first, static_cast<std::size_t>(line.length)) +
                        " names no item: " + NoPairReason(line, blank, first, second),
                    Repeat::NoItem);
        return;
    }
    std::int16_t high = 0;
    std::int16_t low = 0;
    const bool highIsNumber = RelationNumberText(reader, lineStart, line, highNumber, highLetter, high);
    const bool lowIsNumber = RelationNumberText(reader, lineStart, line, lowNumber, lowLetter, low);
    const std::size_t highStart = lineStart + static_cast<std::size_t>(highNumber.text.first - line.first);
    const std::size_t lowStart = lineStart + static_cast<std::size_t>(lowNumber.text.first - line.first);
    if (!highIsNumber || !lowIsNumber)
    {
        return;
    }
    if ((high < 1 || high > MaxChainItems) && !reader.Repeated(Repeat::NoItem))
    {
        reader.Warn(highStart,
                    std::string("relation line names no item: the number of its ") +
                        static_cast<char>(highLetter) + " item is " + Number(high) + ", outside 1 to " +
                        Number(MaxChainItems),
                    Repeat::NoItem);
    }
    else if (high >= 1 && high <= MaxChainItems && highLetter == 'C' && high > countC &&
             !reader.Repeated(Repeat::NoItem))
    {
        reader.Warn(highStart,
                    "relation line names C item " + Number(high) + ", above countC (" + Number(countC) +
                        "): its chain is never written",
                    Repeat::NoItem);
    }
    else if (high >= 1 && high <= MaxChainItems && !(highLetter == 'C' && high > countC) &&
             lowLetter != 'A' && (low < 1 || low > MaxChainItems) && !reader.Repeated(Repeat::NoItem))
    {
        reader.Warn(lowStart,
                    "relation line names no item: the number of its B item is " + Number(low) +
                        ", outside 1 to " + Number(MaxChainItems) + ", so no chain goes through it",
                    Repeat::NoItem);
    }
}

class ChainsCheck : public ReaderReads
{
  public:
    using ReaderReads::ReaderReads;

    bool Int(std::int16_t& value, ChainsField field, int, int)
    {
        static const char* const words[] = {"countA, the first number of the header",
                                            "countB, the second number of the header",
                                            "countC, the third number of the header", "the relation count"};
        if (!reader.Int(value, Words(words[static_cast<int>(field)])))
        {
            return false;
        }
        starts[static_cast<int>(field)] = reader.tokenStart;
        countCAtEnd = field == ChainsField::CountC ? reader.atEnd : countCAtEnd;
        return true;
    }

    bool Line(LineView& line, ChainsField, int index, int of)
    {
        lineStart = reader.Offset();
        return reader.RestAndSkip(line, [&] { return Of("relation line", index, of); });
    }

    void Refused(std::int16_t countB, std::int16_t countC)
    {
        const bool b = countB > MaxChainItems;
        reader.Error(starts[static_cast<int>(b ? ChainsField::CountB : ChainsField::CountC)],
                     std::string(b ? "countB" : "countC") + " is " + Number(b ? countB : countC) +
                         ", above the " + Number(MaxChainItems) +
                         " items of a class that chains holds: it stops with error 106");
    }

    void Header(std::int16_t, std::int16_t, std::int16_t)
    {
        const std::size_t countCStart = starts[static_cast<int>(ChainsField::CountC)];
        if (!countCAtEnd &&
            CrossesLineEnd(reader.text, starts[static_cast<int>(ChainsField::CountA)], countCStart))
        {
            reader.Warn(countCStart,
                        "the header's three counts do not stand on one line: this one is read as countC, "
                        "and the rest of its line is skipped");
        }
    }

    void RelationCount(std::int16_t relationCount)
    {
        if (relationCount <= 0 && !reader.atEnd)
        {
            reader.Warn(reader.tokenStart,
                        "the relation count is " + Number(relationCount) + ": no relation line is read");
        }
    }

    void TextEnds(int index, int of)
    {
        reader.TextEnds([&] { return Of("relation line", index, of) + ": the rest read as empty lines"; });
    }

    void Relation(std::int16_t countC)
    {
        CheckRelation(reader, lineStart, countC);
    }

    void Finished(std::int16_t relationCount)
    {
        reader.Tail("the relation count is " + Number(relationCount));
    }

  private:
    // Where each count starts, whether countC met the end of the text, and
    // where the relation line being read starts.
    std::size_t starts[4] = {};
    bool countCAtEnd = false;
    std::size_t lineStart = 0;
};

} // namespace

void CheckChains(Reader& reader)
{
    ChainsCheck check(reader);
    ReadChainsInput(check);
}
