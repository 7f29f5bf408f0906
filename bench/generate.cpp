// Writes the heaviest legal input.txt of a program to standard output:
//   generate members ITEMS      every other item of kind 2 with 500 members of kind 1
//   generate chains LINES       relation lines of 300 characters under counts of 1000, the
//                               second number padded to the 255 characters that count
//   generate plain-chains LINES the same lines with every number written as it is
//   generate equal POINTS       that many points at one place
//   generate grid SIDE          the points of a SIDE by SIDE grid
// The numbers come from a fixed sequence, so every run sees the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

std::uint32_t state = 12345;

// A small linear congruential sequence; its upper bits are well spread.
int Draw(int limit)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(limit));
}

void Members(int items)
{
    constexpr int MembersPerItem = 500;
    std::printf("%d\r\n", items);
    const int plainItems = (items + 1) / 2;
    for (int item = 1; item <= items; ++item)
    {
        if (item % 2 == 1)
        {
            std::printf("1\r\n");
            continue;
        }
        std::printf("2 %d", MembersPerItem);
        for (int member = 0; member < MembersPerItem; ++member)
        {
            // The odd items are the plain ones, so every member is listed.
            std::printf(" %d", 2 * Draw(plainItems) + 1);
        }
        std::printf("\r\n");
    }
}

enum class Padding
{
    Zeros,
    Blanks,
    None,
};

// One relation line of 300 characters: the first item, a blank, the second
// item's letter and its number, padded to the 255 characters that count or
// not, then digits up to the end. Unpadded, those digits join the number
// text, which then overflows and counts as 0.
void RelationLine(char firstLetter, int firstNumber, char secondLetter, int secondNumber, Padding padding)
{
    constexpr int CountedLength = 255;
    constexpr int LineLength = 300;
    char line[LineLength + 1];
    int length = std::snprintf(line, sizeof line, "%c%d %c", firstLetter, firstNumber, secondLetter);
    char number[16];
    const int digits = std::snprintf(number, sizeof number, "%d", secondNumber);
    // Leading zeros and leading blanks both leave the number's value as it is.
    while (padding != Padding::None && length < CountedLength - digits)
    {
        line[length++] = padding == Padding::Blanks ? ' ' : '0';
    }
    std::memcpy(line + length, number, static_cast<size_t>(digits));
    length += digits;
    while (length < LineLength)
    {
        line[length] = static_cast<char>('0' + length % 10);
        ++length;
    }
    line[length] = '\0';
    std::printf("%s\r\n", line);
}

void Chains(int lines, bool padded)
{
    constexpr int Items = 1000;
    std::printf("%d %d %d\r\n%d\r\n", Items, Items, Items, lines);
    for (int i = 0; i < lines; ++i)
    {
        const int b = Draw(Items) + 1;
        const int other = Draw(Items) + 1;
        const Padding padding = !padded ? Padding::None : i % 2 == 1 ? Padding::Blanks : Padding::Zeros;
        switch (i % 8)
        {
        case 0:
        case 1:
            RelationLine('B', b, 'A', other, padding);
            break;
        case 2:
            RelationLine('A', other, 'B', b, padding);
            break;
        case 3:
        case 4:
        case 5:
            RelationLine('C', other, 'B', b, padding);
            break;
        case 6:
            RelationLine('B', b, 'C', other, padding);
            break;
        default:
            // Few bars, so that most C items keep a chain.
            if (Draw(10) == 0)
            {
                RelationLine('C', other, 'A', b, padding);
            }
            else
            {
                RelationLine('C', other, 'B', b, padding);
            }
            break;
        }
    }
}

void Equal(int points)
{
    std::printf("%d\r\n", points);
    for (int i = 0; i < points; ++i)
    {
        std::printf("7 -3\r\n");
    }
}

void Grid(int side)
{
    std::printf("%d\r\n", side * side);
    for (int x = 0; x < side; ++x)
    {
        for (int y = 0; y < side; ++y)
        {
            std::printf("%d %d\r\n", x, y);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: generate members|chains|plain-chains|equal|grid SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (std::strcmp(argv[1], "members") == 0)
    {
        Members(size);
    }
    else if (std::strcmp(argv[1], "chains") == 0)
    {
        Chains(size, true);
    }
    else if (std::strcmp(argv[1], "plain-chains") == 0)
    {
        Chains(size, false);
    }
    else if (std::strcmp(argv[1], "equal") == 0)
    {
        Equal(size);
    }
    else if (std::strcmp(argv[1], "grid") == 0)
    {
        Grid(size);
    }
    else
    {
        std::fprintf(stderr, "generate: unknown input kind %s\n", argv[1]);
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
