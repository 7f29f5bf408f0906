// The checks of toroman and fromroman; fromroman's verdict is its own
// conversion's, over its own numeral table.
#include "batchprograms/Reader.h"

#include "roman/Numerals.h"

void CheckToRoman(Reader& reader)
{
    std::int16_t n = 0;
    // The chain stops at the first call that gives false, so Tail runs only once opening, reading
    // the number and skipping have all succeeded.
    if (!reader.Open() || !reader.Int(n, Words("its number")) || !reader.Skip())
    {
        return;
    }
    reader.Tail("toroman reads only the first number");
}

void CheckFromRoman(Reader& reader)
{
    CountedString numeral;
    if (!reader.Open() || !reader.RestAndSkip(numeral, Words("the numeral's line")))
    {
        return;
    }
    // The program's own conversion gives the verdict; the characters it
    // refuses are those that are no numeral letter and above code 32.
    FromRoman(numeral);
    const bool refused = PendingError() == InvalidNumber;
    // The conversion runs here only for its verdict, so the error it left pending is cleared
    // before the reader goes on.
    ClearPendingError();
    int letters = 0;
    int passed = 0;
    int firstPassed = 0;
    int firstRefused = 0;
    int refusedCount = 0;
    // chars counts from 1, so 0 in firstPassed or firstRefused means none was found, and a
    // reported offset is the place less 1: for "XIV?" firstRefused is 4 and the error stands at
    // offset 3.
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
            firstPassed = passed++ == 0 ? i : firstPassed;
        }
        else
        {
            firstRefused = refusedCount++ == 0 ? i : firstRefused;
        }
    }
    // Both must hold: the conversion decides whether the line is refused, the scan above only
    // finds the place to name.
    if (refused && firstRefused > 0)
    {
        const unsigned char character = numeral.chars[firstRefused];
        std::string message = Quoted(&character, 1) + " is not a numeral letter (I, V, X, L, C, D or M";
        message += character >= 'a' && character <= 'z' ? ", capitals only)" : ")";
        if (refusedCount > 1)
        {
            // refusedCount includes the character already quoted, so 2 gives "nor is 1 more" and 4
            // gives "nor are 3 more".
            message += refusedCount == 2
                           ? ", nor is 1 more character of the line"
                           : ", nor are " + Number(refusedCount - 1) + " more characters of the line";
        }
        reader.Error(static_cast<std::size_t>(firstRefused - 1),
                     message + ": fromroman stops with error 106");
        return;
    }
    if (passed > 0)
    {
        reader.Warn(
            static_cast<std::size_t>(firstPassed - 1),
            Number(passed) + (passed == 1 ? " character" : " characters") +
                " of the numeral's line other than the numeral letters, the first here (blanks, tabs, "
                "control characters): fromroman passes over them");
    }
    // A numeral of length 0 gets here too, as the loop then runs no step.
    if (letters == 0)
    {
        reader.Warn(0, "the first line holds no numeral letter: fromroman writes 0");
    }
    reader.Tail("fromroman reads only the first line");
}
