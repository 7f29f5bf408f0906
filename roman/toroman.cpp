#include "common/TextFile.h"
#include "roman/Numerals.h"

#include <cstdint>

TextFile file;
std::int16_t n;
CountedString numeral;

// Reads an integer from input.txt and writes it as a Roman numeral to output.txt.
int main()
{
    OpenRead(file, "input.txt");
    CheckIO();
    n = ReadInt(file);
    SkipLine(file);
    CheckIO();
    CloseFile(file);
    CheckIO();
    ToRoman(n, numeral);
    OpenWrite(file, "output.txt");
    CheckIO();
    WriteText(file, numeral);
    EndLine(file);
    CheckIO();
    CloseFile(file);
    CheckIO();
    return 0;
}
