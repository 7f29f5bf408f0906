#include "chains/Relation.h"

#include "common/Probe.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Puts text into relationLine's copy as ReadRest does for a line across
// blocks: the characters past its length keep what the line before left there.
// Digits follow the line, so that a number read past its end shows.
void SetLine(const std::string& text)
{
    std::memset(relationLine.copy, '9', sizeof relationLine.copy);
    std::memcpy(relationLine.copy, text.data(), text.size());
    relationLine.text = {relationLine.copy, static_cast<int>(text.size())};
}

TEST(ParseRelation, SplitsAtTheFirstBlank)
{
    struct Case
    {
        std::string line;
        unsigned char highLetter;
        int highNumber;
        unsigned char lowLetter;
        int lowNumber;
    };
    const Case cases[] = {
        {"B7 A2", 'B', 7, 'A', 2},
        {"A2 B7", 'B', 7, 'A', 2},
        {"C4 B7", 'C', 4, 'B', 7},
        {"B7 C4", 'C', 4, 'B', 7},
        // Blanks ahead of the second number are skipped.
        {"B1 A   3", 'B', 1, 'A', 3},
        // A blank after the first letter makes the digit the second letter.
        {"B 1 A3", 'B', 0, '1', 0},
        {"B1  A3", 'B', 1, ' ', 0},
        {" B1 A3", 'B', 0, ' ', 0},
        // No blank: both letters are the first character.
        {"B1\tA3", 'B', 0, 'B', 0},
        {"B1", 'B', 1, 'B', 0},
        {"", 0, 0, 0, 0},
        {"b1 a3", 'b', 1, 'a', 3},
        {"B1 B2", 'B', 2, 'B', 1},
        {"B+01 A003", 'B', 1, 'A', 3},
        {"B-5 A-0", 'B', -5, 'A', 0},
        {"B1 A$1F", 'B', 1, 'A', 31},
        {"A70000 B1", 'B', 1, 'A', 4464},
        {"B1 A-32769", 'B', 1, 'A', 32767},
        {"B1 A3 ", 'B', 1, 'A', 0},
        {"B1 A3x", 'B', 1, 'A', 0},
        {"B1x A3", 'B', 0, 'A', 3},
        {"B1 A2147483648", 'B', 1, 'A', 0},
        // Letters compare as unsigned codes.
        {"B1 \xC1"
         "2",
         0xC1, 2, 'B', 1},
        // Leading zeros count however many there are.
        {"B1 A" + std::string(250, '0') + "7", 'B', 1, 'A', 7},
        // The second letter is the line's last character: its number text is empty.
        {"C5 A", 'C', 5, 'A', 0},
        // Nothing follows the first blank: there is no second letter.
        {"B1 ", 'B', 1, 0, 0},
        {" ", ' ', 0, 0, 0},
        // The blank at the last position a line can hold.
        {std::string(254, 'C') + " ", 'C', 0, 0, 0},
        // Number texts of up to 253 characters, padded or not.
        {"B1 A" + std::string(250, ' ') + "7", 'B', 1, 'A', 7},
        {std::string("A").append(252, '0').append("8 B2"), 'B', 2, 'A', 8},
        {"B1 A" + std::string(251, '5'), 'B', 1, 'A', 0},
        {"B1 A12345678", 'B', 1, 'A', 24910},
        {"B1 A123456789", 'B', 1, 'A', -13035},
        {"B1 A32768", 'B', 1, 'A', -32768},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ClearPendingError();
        // Neither the characters nor the numbers of the line before may show
        // through.
        SetLine("C9 A9 A9 A9");
        ParseRelation();
        EXPECT_EQ(highNumber, 9);
        EXPECT_EQ(lowNumber, 0);
        SetLine(c.line);
        ParseRelation();
        EXPECT_EQ(highLetter, c.highLetter);
        EXPECT_EQ(highNumber, c.highNumber);
        EXPECT_EQ(lowLetter, c.lowLetter);
        EXPECT_EQ(lowNumber, c.lowNumber);
        EXPECT_EQ(PendingError(), 0);
    }
}

} // namespace
