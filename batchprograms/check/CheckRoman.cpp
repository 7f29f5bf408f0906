// The checks of toroman and fromroman over their reading model; fromroman's
// verdict is its own conversion's, over its own numeral table.
#include "batchprograms/check/Reader.h"

#include "roman/Numerals.h"
#include "roman/NumeralsReading.h"

#include <utility>

namespace
{

// The reads of both programs, through the checker's reader.
class NumeralsCheck : public ReaderReads
{
  public:
    using ReaderReads::ReaderReads;

    bool Int(std::int16_t& value, NumeralsField, int, int)
    {
        return reader.Int(value, Words("its number"));
    }

    bool Line(CountedString& line, NumeralsField, int, int)
    {
        return reader.RestAndSkip(line, Words("the numeral's line"));
    }

    void NumberRead(std::int16_t)
    {
        // The number's line ends at an LF alone too, where the layer skips on
        // to a CR: what follows it is as unread as after CR LF.
        const InputText& text = reader.text;
        const std::size_t lineEnd = std::min(FindIn(text, '\r', reader.tokenEnd, text.textEnd),
                                             FindIn(text, '\n', reader.tokenEnd, text.textEnd));
        reader.TailFrom(lineEnd, "toroman reads only the first number");
    }

    void NumeralRead(const CountedString& numeral);
};

void NumeralsCheck::NumeralRead(const CountedString& numeral)
{
    // The program's own conversion gives the verdict; the characters it
    // refuses are those that are no numeral letter and above code 32.
    FromRoman(numeral);
    const bool refused = PendingError() == InvalidNumber;
    ClearPendingError();
    int letters = 0;
    int firstLetter = 0;
    int lastLetter = 0;
    int passed = 0;
    int firstPassed = 0;
    int firstRefused = 0;
    int refusedCount = 0;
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
            firstLetter = letters++ == 0 ? i : firstLetter;
            lastLetter = i;
        }
        else if (character <= ' ')
        {
            firstPassed = passed++ == 0 ? i : firstPassed;
        }
        else
        {
            firstRefused = refusedCount++ == 0 ? i : firstRefused;
        }
    }
    if (refused && firstRefused > 0)
    {
        const unsigned char character = numeral.chars[firstRefused];
        std::string message = Quoted(&character, 1) + " is not a numeral letter (I, V, X, L, C, D or M";
        message += character >= 'a' && character <= 'z' ? ", capitals only)" : ")";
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
    // Passed over before the first letter or after the last, they change
    // nothing; between two letters they join what may be two numerals.
    bool between = false;
    for (int i = firstLetter + 1; i < lastLetter; ++i)
    {
        between = between || numeral.chars[i] <= ' ';
    }
    if (passed > 0)
    {
        std::string message = Number(passed) + (passed == 1 ? " character" : " characters") +
                              " of the numeral's line other than the numeral letters, the first here "
                              "(blanks, tabs, control characters): fromroman passes over them";
        if (between)
        {
            reader.Warn(static_cast<std::size_t>(firstPassed - 1), std::move(message));
        }
        else
        {
            reader.Note(static_cast<std::size_t>(firstPassed - 1), message + ", around the numeral");
        }
    }
    if (letters == 0)
    {
        reader.Warn(0, "the first line holds no numeral letter: fromroman writes 0");
    }
    reader.Tail("fromroman reads only the first line");
}

} // namespace

void CheckToRoman(Reader& reader)
{
    NumeralsCheck check(reader);
    std::int16_t n = 0;
    if (ReadToRomanInput(check, n))
    {
        check.NumberRead(n);
    }
}

void CheckFromRoman(Reader& reader)
{
    NumeralsCheck check(reader);
    CountedString numeral;
    if (ReadFromRomanInput(check, numeral))
    {
        check.NumeralRead(numeral);
    }
}
