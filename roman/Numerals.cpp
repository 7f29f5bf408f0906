#include "Numerals.h"

void ToRoman(std::int16_t n, CountedString& numeral)
{
    const unsigned char* letter = RomanTable.letters.chars;
    const std::int16_t* value = RomanTable.values;
    numeral.length = 0;
    std::int16_t k = RomanLetterCount;
    while (n > 0)
    {
        // The prefix: the first of I, X, C and M that brings n up to value[k],
        // written only when it stands below letter k.
        if (n < value[k])
        {
            std::int16_t j = 1;
            while (n + value[j] < value[k])
            {
                j += 2;
            }
            if (j < k)
            {
                AppendChar(numeral, static_cast<char>(letter[j]));
                n = static_cast<std::int16_t>(n + value[j]);
            }
        }
        if (n < value[k])
        {
            --k;
        }
        else
        {
            AppendChar(numeral, static_cast<char>(letter[k]));
            n = static_cast<std::int16_t>(n - value[k]);
        }
    }
}

std::int16_t FromRoman(const CountedString& numeral)
{
    std::int16_t total = 0;
    std::int16_t prev = 0;
    for (int i = numeral.length; i >= 1; --i)
    {
        const unsigned char character = numeral.chars[i];
        int p = RomanLetterCount;
        while (p >= 1 && RomanTable.letters.chars[p] != character)
        {
            --p;
        }
        if (p == 0)
        {
            // Blanks, tabs and control characters take no part in the value.
            if (character <= ' ')
            {
                continue;
            }
            RefuseInput();
            return 0;
        }
        const std::int16_t v = RomanTable.values[p];
        total = static_cast<std::int16_t>(v < prev ? total - v : total + v);
        prev = v;
    }
    return total;
}
