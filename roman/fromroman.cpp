#include "common/TextFile.h"
#include "roman/Numerals.h"

#include <cstdint>

TextFile file;
CountedString numeral;
std::int16_t total;

// Reads a Roman numeral from the first line of input.txt and writes its value
// to output.txt.
int main()
{
    OpenRead(file, "input.txt");
    CheckIO();
    ReadRest(file, numeral);
    SkipLine(file);
    CheckIO();
    CloseFile(file);
    CheckIO();
    total = FromRoman(numeral);
    // A character that is no numeral letter is refused before output.txt is touched.
    CheckIO();
    OpenWrite(file, "output.txt");
    CheckIO();
    WriteInt(file, total);
    EndLine(file);
    CheckIO();
    CloseFile(file);
    CheckIO();
    return 0;
}
