#include "common/TextFile.h"

#include "common/NumberGrammar.h"
#include "common/Platform.h"
#include "common/Probe.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// One file in memory behind the file services seam. Reads hand out at most
// chunk bytes, so that a small chunk makes every character cross a refill.
struct FakeDisk
{
    std::string input;
    size_t readAt = 0;
    int readCount = 0;
    int chunk = ReadBlockSize;
    std::string output;
    std::vector<int> writeSizes;
    size_t capacity = 1u << 20;
    int openCount = 0;
    int closeCount = 0;
    // The error number each call gives instead of working, 0 for none.
    int openReadError = 0;
    int openWriteError = 0;
    int readError = 0;
    size_t readErrorAt = 0;
    int writeError = 0;
    int closeError = 0;
};

FakeDisk disk;

int FakeOpenRead(const char*, int& handle)
{
    handle = 7;
    if (disk.openReadError != 0)
    {
        return disk.openReadError;
    }
    ++disk.openCount;
    disk.readAt = 0;
    return 0;
}

int FakeOpenWrite(const char*, int& handle)
{
    handle = 8;
    if (disk.openWriteError != 0)
    {
        return disk.openWriteError;
    }
    ++disk.openCount;
    disk.output.clear();
    return 0;
}

int FakeRead(int, unsigned char* buffer, int size, int& taken)
{
    taken = 0;
    ++disk.readCount;
    if (disk.readError != 0 && disk.readAt >= disk.readErrorAt)
    {
        return disk.readError;
    }
    size_t count = std::min(
        {static_cast<size_t>(size), static_cast<size_t>(disk.chunk), disk.input.size() - disk.readAt});
    if (disk.readError != 0)
    {
        count = std::min(count, disk.readErrorAt - disk.readAt);
    }
    std::memcpy(buffer, disk.input.data() + disk.readAt, count);
    disk.readAt += count;
    taken = static_cast<int>(count);
    return 0;
}

int FakeWrite(int, const unsigned char* buffer, int size, int& taken)
{
    disk.writeSizes.push_back(size);
    if (disk.writeError != 0)
    {
        taken = 0;
        return disk.writeError;
    }
    const size_t room = disk.capacity - disk.output.size();
    taken = static_cast<int>(std::min(room, static_cast<size_t>(size)));
    disk.output.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(taken));
    return 0;
}

int FakeClose(int)
{
    ++disk.closeCount;
    return disk.closeError;
}

// Death tests read standard error.
void ErrorLineToStandardError(const char* text, int length)
{
    fwrite(text, 1, static_cast<size_t>(length), stderr);
}

TextFile file;
TextFile other;

class TextFileTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        disk = FakeDisk{};
        file = TextFile{};
        other = TextFile{};
        ClearPendingError();
        platform = {FakeOpenRead, FakeOpenWrite, FakeRead, FakeWrite, FakeClose, ErrorLineToStandardError,
                    std::exit};
    }

    void TearDown() override
    {
        platform = hostFileServices;
        ClearPendingError();
    }

    void OpenInput(const std::string& input, int chunk = ReadBlockSize)
    {
        disk.input = input;
        disk.chunk = chunk;
        OpenRead(file, "input.txt");
        ASSERT_EQ(PendingError(), 0);
    }
};

std::string String(const CountedString& text)
{
    return std::string(reinterpret_cast<const char*>(text.chars + 1), static_cast<size_t>(text.length));
}

CountedString Text(const std::string& text)
{
    CountedString result{};
    for (char character : text)
    {
        AppendChar(result, character);
    }
    return result;
}

constexpr int Chunks[] = {1, 3, ReadBlockSize};

TEST_F(TextFileTest, ReadIntConvertsTokensByTheNumberGrammar)
{
    struct Case
    {
        const char* token;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"+5", true, 5},
        {"007", true, 7},
        {"$1F", true, 31},
        {"$1f", true, 31},
        {"32767", true, 32767},
        {"32768", true, -32768},
        {"40000", true, -25536},
        {"65536", true, 0},
        {"65537", true, 1},
        {"-32768", true, -32768},
        {"-32769", true, 32767},
        {"2147483647", true, -1},
        {"-2147483647", true, 1},
        {"$FFFFFFFF", true, -1},
        {"-$FFFFFFFF", true, 1},
        {"$00000000FF", true, 255},
        {"$8000", true, -32768},
        {"$FFFF", true, -1},
        {"-$10", true, -16},
        {"1", true, 1},
        {"12", true, 12},
        {"123", true, 123},
        {"1234", true, 1234},
        {"12345", true, 12345},
        {"123456", true, -7616},
        {"1234567", true, -10617},
        {"12345678", true, 24910},
        {"0000009", true, 9},
        {"99999999", true, -7937},
        {"1234567x", false, 0},
        {"12/4", false, 0},
        {"12:4", false, 0},
        // Only 32 characters of a token count.
        {"000000000000000000000000000000001234", true, 0},
        {"00000000000000000000000000001234abc", true, 1234},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"-$", false, 0},
        {"+-5", false, 0},
        {"5-", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"0x1F", false, 0},
        {"12abc", false, 0},
        {"3,4", false, 0},
        {"$G", false, 0},
        {"\x80", false, 0},
        {"12\x80", false, 0},
        {"1\xff"
         "2",
         false, 0},
    };
    // A token with the file's end close behind it, one with more text after
    // it, and one with a whole token cursor's span after it are read by
    // different paths; so is the first read of a file, which has nothing in
    // its buffer yet.
    for (const std::string& after :
         {std::string("\r\n"), std::string("\r\n 7 and more text after"), "\r\n 7" + std::string(70, ' ')})
    {
        for (int chunk : Chunks)
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.token) + " in reads of " + std::to_string(chunk));
                SetUp();
                OpenInput(std::string(" ") + c.token + after, chunk);
                EXPECT_EQ(ReadInt(file), c.value);
                EXPECT_EQ(PendingError(), c.ok ? 0 : 106);
                SetUp();
                OpenInput(std::string("0 ") + c.token + after, chunk);
                EXPECT_EQ(ReadInt(file), 0);
                EXPECT_EQ(ReadInt(file), c.value);
                EXPECT_EQ(PendingError(), c.ok ? 0 : 106);
            }
        }
    }
}

TEST_F(TextFileTest, ReadIntPassesOverSeparatorsAndLineEnds)
{
    for (int chunk : Chunks)
    {
        SCOPED_TRACE(chunk);
        SetUp();
        OpenInput(std::string("\r\n \t12\x01\x0c\r\n\r\n\n34\0 -5\x1f", 20) + "6", chunk);
        EXPECT_EQ(ReadInt(file), 12);
        EXPECT_EQ(ReadInt(file), 34);
        EXPECT_EQ(ReadInt(file), -5);
        EXPECT_EQ(ReadInt(file), 6);
        // At the end of the text: 0 and no error, however often.
        EXPECT_EQ(ReadInt(file), 0);
        EXPECT_EQ(ReadInt(file), 0);
        EXPECT_EQ(PendingError(), 0);
    }
}

// What each read of the input gives, and the pending error after it: the
// next numbers, with a SkipLine or a ReadRest in between at the places that
// the sequence picks, until the text or the first failure ends it.
template <class Reader> std::vector<int> ReadAll(Reader& reader)
{
    std::vector<int> results;
    for (int step = 0; step < 400 && reader.Error() == 0; ++step)
    {
        if (step % 11 == 5)
        {
            reader.SkipLine();
        }
        else if (step % 13 == 7)
        {
            results.push_back(-100000 - reader.ReadRestLength());
        }
        results.push_back(reader.ReadInt());
        results.push_back(reader.Error());
    }
    return results;
}

// The layer behind the fake disk, in reads of chunk characters.
struct LayerReader
{
    TextFile source{};

    LayerReader(const std::string& input, int chunk)
    {
        disk.input = input;
        disk.chunk = chunk;
        ClearPendingError();
        OpenRead(source, "input.txt");
    }
    ~LayerReader()
    {
        CloseFile(source);
        ClearPendingError();
    }
    int ReadInt()
    {
        return ::ReadInt(source);
    }
    int ReadRestLength()
    {
        CountedString text{};
        ReadRest(source, text);
        return text.length;
    }
    void SkipLine()
    {
        ::SkipLine(source);
    }
    int Error() const
    {
        return PendingError();
    }
};

// The reading rules one character at a time over the whole text, with the
// layer's plain number grammar: the oracle of every fast read.
struct PlainReader
{
    std::string text;
    size_t at = 0;
    int error = 0;

    explicit PlainReader(const std::string& input) : text(input.substr(0, input.find('\x1a')))
    {
    }
    int ReadInt()
    {
        while (at < text.size() && static_cast<unsigned char>(text[at]) <= 32)
        {
            ++at;
        }
        std::string token;
        for (; at < text.size() && static_cast<unsigned char>(text[at]) > 32; ++at)
        {
            if (token.size() < 32)
            {
                token += text[at];
            }
        }
        std::int16_t value = 0;
        int stop = 0;
        if (!token.empty() &&
            !TextFileDetail::ConvertNumber(reinterpret_cast<const unsigned char*>(token.data()),
                                           static_cast<int>(token.size()), value, stop))
        {
            error = 106;
            value = 0;
        }
        return value;
    }
    int ReadRestLength()
    {
        int length = 0;
        for (; at < text.size() && text[at] != '\r' && length < 255; ++at)
        {
            ++length;
        }
        return length;
    }
    void SkipLine()
    {
        while (at < text.size())
        {
            if (text[at++] == '\r')
            {
                at += at < text.size() && text[at] == '\n' ? 1 : 0;
                return;
            }
        }
    }
    int Error() const
    {
        return error;
    }
};

TEST_F(TextFileTest, ReadIntGivesWhatThePlainRulesGiveAcrossEveryBoundary)
{
    // Tokens of one to four digits take the token cursor; every other token,
    // a code 26 ahead and the last 64 characters of a block take the whole
    // operation. The pieces are mixed so that tokens start and end at every
    // place of the cursor's 64 characters and of a block.
    const std::string pieces[] = {
        "0",
        "7",
        "42",
        "999",
        "1234",
        "0007",
        "9999",
        "12345",
        "32767",
        "32768",
        "65535",
        "65536",
        "99999",
        "123456",
        "1234567",
        "12345678",
        "123456789",
        "1234567890",
        "000000012",
        "-5",
        "+3",
        "$ff",
        "12a",
        "1\xff",
        " ",
        "  ",
        "\t",
        "\r\n",
        "\r",
        "\n",
        "\x01",
        "\x1a",
        std::string(20, ' '),
        std::string(63, ' '),
        std::string(32, '0') + "1234",
        std::string(40, '9'),
        std::string(5, '\r') + "\n",
    };
    constexpr int PieceCount = sizeof pieces / sizeof pieces[0];
    std::uint32_t state = 1;
    const auto draw = [&state](int limit)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(limit));
    };
    for (int input = 0; input < 300; ++input)
    {
        std::string text;
        const int length = 40 + draw(600);
        while (static_cast<int>(text.size()) < length)
        {
            // Mostly short numbers between blanks, as the programs' inputs are.
            const int pick = draw(3) == 0 ? draw(PieceCount) : draw(7);
            text += pieces[pick];
            text += draw(4) == 0 ? "\r\n" : " ";
        }
        PlainReader plain(text);
        const std::vector<int> expected = ReadAll(plain);
        for (int chunk : {1, 3, 64, 100, ReadBlockSize})
        {
            SCOPED_TRACE("input " + std::to_string(input) + " in reads of " + std::to_string(chunk));
            LayerReader layer(text, chunk);
            EXPECT_EQ(ReadAll(layer), expected);
        }
    }
}

TEST_F(TextFileTest, ReadIntTakesShortNumbersFromTheTokenCursor)
{
    // The cursor is in use, so the comparison with the plain rules above
    // covers it. The first read finds the buffer empty and fills it.
    OpenInput("12 3456\r\n7" + std::string(100, ' '));
    EXPECT_EQ(ReadInt(file), 12);
    EXPECT_EQ(ReadInt(file), 3456);
    EXPECT_TRUE(file.read.KnowsTokens());
    EXPECT_EQ(ReadInt(file), 7);
    EXPECT_EQ(ReadOffset(file), 10);
}

TEST_F(TextFileTest, TokensLeftInTheCursorAreNotReadOnceTheFileIsClosed)
{
    for (bool reopenForWriting : {false, true})
    {
        SCOPED_TRACE(reopenForWriting ? "after OpenWrite" : "after CloseFile");
        SetUp();
        OpenInput("1 2 3 4 5" + std::string(100, ' '));
        EXPECT_EQ(ReadInt(file), 1);
        EXPECT_EQ(ReadInt(file), 2);
        if (reopenForWriting)
        {
            OpenWrite(file, "output.txt");
        }
        else
        {
            CloseFile(file);
        }
        EXPECT_EQ(ReadInt(file), 0);
        EXPECT_EQ(PendingError(), 104);
    }
}

TEST_F(TextFileTest, CodeTwentySixEndsTheTextAndIsNeverConsumed)
{
    OpenInput("5\x1a 6\r\n7");
    EXPECT_EQ(ReadInt(file), 5);
    EXPECT_EQ(ReadInt(file), 0);
    SkipLine(file);
    CountedString rest = Text("old");
    ReadRest(file, rest);
    EXPECT_EQ(rest.length, 0);
    EXPECT_EQ(ReadInt(file), 0);
    EXPECT_EQ(PendingError(), 0);

    // A token that runs into the mark ends there.
    SetUp();
    OpenInput("12\x1a"
              "3");
    EXPECT_EQ(ReadInt(file), 12);
    EXPECT_EQ(ReadInt(file), 0);

    // The mark between separators, with enough numbers behind it for a read
    // of eight characters at a time, and at every place of a refill.
    for (int chunk : Chunks)
    {
        SCOPED_TRACE(chunk);
        SetUp();
        OpenInput("5 \x1a 678 901 234\r\n", chunk);
        EXPECT_EQ(ReadInt(file), 5);
        EXPECT_EQ(ReadInt(file), 0);
        EXPECT_EQ(ReadInt(file), 0);
        EXPECT_EQ(PendingError(), 0);
    }
}

// Reads lines with ReadRest and SkipLine until the text gives empty ones.
std::string ReadLines(TextFile& source, int count)
{
    std::string lines;
    for (int line = 0; line < count; ++line)
    {
        CountedString text{};
        ReadRest(source, text);
        SkipLine(source);
        lines += String(text) + "|";
    }
    return lines;
}

TEST_F(TextFileTest, LinesEndWithCrOrCrLfButNotLfAlone)
{
    struct Case
    {
        std::string input;
        std::string lines;
    };
    const Case cases[] = {
        {"", "|||"},
        {"ab\r\ncd", "ab|cd||"},
        {"ab\rcd\r\n", "ab|cd||"},
        {"ab\r\r\ncd", "ab||cd|"},
        {"ab\ncd\rx", "ab\ncd|x||"},
        {"ab\n\rcd", "ab\n|cd||"},
        {"\r\n\r\nx", "||x|"},
        {"ab\x1a\r\ncd", "ab|||"},
        {"ab\r\n\x1a", "ab|||"},
        {"a\tb \x01\r\n", "a\tb \x01|||"},
        {std::string(300, 'x') + "\r\nnext", std::string(255, 'x') + "|next||"},
        {std::string(255, 'y') + "\r\nnext", std::string(255, 'y') + "|next||"},
        {std::string(256, 'y') + "\rnext", std::string(255, 'y') + "|next||"},
        {std::string(300, '\n'), std::string(255, '\n') + "|||"},
    };
    for (int chunk : Chunks)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.input.substr(0, 20) + " in reads of " + std::to_string(chunk));
            SetUp();
            OpenInput(c.input, chunk);
            EXPECT_EQ(ReadLines(file, 3), c.lines);
            EXPECT_EQ(PendingError(), 0);
        }
    }
}

TEST_F(TextFileTest, LinesInPlaceEndAtEveryPlaceOfAWordAndABlock)
{
    // ReadRest keeps the line ends of the 64 characters it last looked at:
    // ends on a word's last and first character, several in one word, the
    // end of a line that starts after the last end of a kept word, a CR on
    // the block's last character and one whose LF is that character. The
    // first line of a file is read by the whole operation, which reads the
    // first block.
    struct Case
    {
        const char* what;
        std::string input;
        int chunk;
        std::string lines;
    };
    const std::string x62(62, 'x');
    const std::string x63(63, 'x');
    const Case cases[] = {
        {"CR at a word's end", x63 + "\r\nab\r\nc\r\n", ReadBlockSize, x63 + "|ab|c||||"},
        {"CR at a word's start", x63 + "y\r\nab\r\nc\r\n", ReadBlockSize, x63 + "y|ab|c||||"},
        {"LF at a word's start", x62 + "y\r\nab\r\nc\r\n", ReadBlockSize, x62 + "y|ab|c||||"},
        {"lines in one word", "a\r\nb\rc\r\n\r\n" + x63 + "\r\n", ReadBlockSize, "a|b|c||" + x63 + "||"},
        {"code 26 in a word kept", "a\r\nb\x1a\r\nc\r\n", ReadBlockSize, "a|b|||||"},
        {"end in the word after a kept one", "a\r\nb\r\n" + x62 + "\r\nc\r\n" + x63 + x63 + "\r\n",
         ReadBlockSize, "a|b|" + x62 + "|c|" + x63 + x63 + "||"},
        {"CR on the block's last character", x63 + x63 + "y\r\nd\r\ne\r\n", 128, x63 + x63 + "y|d|e||||"},
        {"LF on the block's last character", x63 + x62 + "y\r\nd\r\ne\r\n", 128, x63 + x62 + "y|d|e||||"},
        {"CR after a block of short lines", "a\r\n" + x62 + "\r\n" + x63 + "yz\r\nd\r\n", 128,
         "a|" + x62 + "|" + x63 + "yz|d|||"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        OpenInput(c.input, c.chunk);
        std::string lines;
        for (int count = 0; count < 6; ++count)
        {
            static LineView line;
            ReadRest(file, line);
            SkipLine(file);
            lines.append(reinterpret_cast<const char*>(line.text.first),
                         static_cast<size_t>(line.text.length));
            lines += "|";
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(PendingError(), 0);
    }
}

TEST_F(TextFileTest, ReadRestKeepsPositionsBeyondItsLength)
{
    OpenInput("ab\r\n");
    CountedString text = Text("wxyz");
    ReadRest(file, text);
    EXPECT_EQ(String(text), "ab");
    EXPECT_EQ(text.chars[3], 'y');
    EXPECT_EQ(text.chars[4], 'z');
}

TEST_F(TextFileTest, SkipLineAfterReadIntDropsTheRestOfTheLine)
{
    OpenInput("12 apples\r\n7\r\n12apples\r\n");
    EXPECT_EQ(ReadInt(file), 12);
    SkipLine(file);
    EXPECT_EQ(ReadInt(file), 7);
    SkipLine(file);
    EXPECT_EQ(PendingError(), 0);
    EXPECT_EQ(ReadInt(file), 0);
    EXPECT_EQ(PendingError(), 106);
}

// A small fixed sequence, so that every run sees the same inputs.
unsigned Draw(unsigned& state, unsigned limit)
{
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % limit;
}

// Lines of every length up to past 255, ended by CR, CR LF or code 26, with
// LFs, tabs and codes next to 13 and 26 inside them, and blanks and digits
// for ReadInt.
std::string MixedLines(unsigned seed, size_t size)
{
    const char inner[] = {'x', ' ', '7', '\n', '\t', 0, 12, 14, 25, 27, static_cast<char>(200)};
    std::string text;
    while (text.size() < size)
    {
        const unsigned length = Draw(seed, 4) == 0 ? 250 + Draw(seed, 60) : Draw(seed, 40);
        for (unsigned i = 0; i < length; ++i)
        {
            text += Draw(seed, 3) == 0 ? inner[Draw(seed, sizeof inner)] : 'a';
        }
        text += Draw(seed, 3) == 0 ? "\r" : "\r\n";
    }
    if (Draw(seed, 2) == 0)
    {
        text[Draw(seed, static_cast<unsigned>(text.size()))] = 26;
    }
    return text;
}

// What each step of a script of reads gives, with the reads of the file
// services so far, so that two runs compare step by step.
std::vector<std::string> ReadScript(const std::string& input, int chunk, unsigned seed, bool inPlace)
{
    disk = FakeDisk{};
    disk.input = input;
    disk.chunk = chunk;
    file = TextFile{};
    ClearPendingError();
    OpenRead(file, "input.txt");
    std::vector<std::string> steps;
    for (int step = 0; step < 3000 && disk.readCount < 200000; ++step)
    {
        std::string result;
        static LineView line;
        bool lineRead = false;
        switch (Draw(seed, 8))
        {
        case 0:
            result = std::to_string(ReadInt(file));
            break;
        case 1:
            SkipLine(file);
            break;
        case 2:
            SkipLine(file);
            SkipLine(file);
            break;
        default:
            if (inPlace)
            {
                ReadRest(file, line);
                lineRead = true;
            }
            else
            {
                CountedString text{};
                ReadRest(file, text);
                result = String(text);
            }
            break;
        }
        // ReadRest's text is most often followed at once by SkipLine, and
        // must stay as it was through it.
        if (Draw(seed, 2) == 0)
        {
            SkipLine(file);
        }
        if (lineRead)
        {
            result.assign(reinterpret_cast<const char*>(line.text.first),
                          static_cast<size_t>(line.text.length));
        }
        steps.push_back(result + " after read " + std::to_string(disk.readCount) + " at " +
                        std::to_string(disk.readAt) + " error " + std::to_string(PendingError()));
    }
    return steps;
}

TEST_F(TextFileTest, LinesReadInPlaceGiveWhatCopiedLinesGive)
{
    // Reads of every size around a line's length put the block's end at
    // every place of a line, its line end and the LF after it.
    const int chunks[] = {1, 2, 13, 64, 97, 128, 255, 256, 257, 301, 302, 4096, ReadBlockSize};
    for (int chunk : chunks)
    {
        for (unsigned seed = 1; seed <= 6; ++seed)
        {
            SCOPED_TRACE("reads of " + std::to_string(chunk) + ", input " + std::to_string(seed));
            const std::string input = MixedLines(seed, chunk == ReadBlockSize ? 3 * ReadBlockSize : 20000);
            const std::vector<std::string> copied = ReadScript(input, chunk, seed, false);
            const std::vector<std::string> inPlace = ReadScript(input, chunk, seed, true);
            ASSERT_EQ(copied.size(), inPlace.size());
            for (size_t step = 0; step < copied.size(); ++step)
            {
                ASSERT_EQ(inPlace[step], copied[step]) << "step " << step;
            }
        }
    }
}

TEST_F(TextFileTest, ALineInPlaceStaysThroughItsSkipLine)
{
    // The line's CR is the block's last character, or its LF is: SkipLine
    // reads the next block, so the text must not be left in the block.
    for (int before = 0; before < 3; ++before)
    {
        SCOPED_TRACE(before);
        const std::string line = std::string(static_cast<size_t>(ReadBlockSize - 300 - before), 'p') +
                                 "\r\n" + std::string(297, 'q') + "\r\nnext\r\n" +
                                 std::string(ReadBlockSize, 'z');
        SetUp();
        OpenInput(line);
        LineView text{};
        ReadRest(file, text);
        SkipLine(file);
        ReadRest(file, text);
        SkipLine(file);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.text.first),
                              static_cast<size_t>(text.text.length)),
                  std::string(255, 'q'));
        ReadRest(file, text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.text.first),
                              static_cast<size_t>(text.text.length)),
                  "next");
        EXPECT_EQ(disk.readCount, 2);
        EXPECT_EQ(disk.readAt, static_cast<size_t>(2 * ReadBlockSize));
    }
}

TEST_F(TextFileTest, ALineEndIsForgottenWithItsBlock)
{
    // The number crosses into the next block, where SkipLine must look for
    // the line end again instead of taking the one of the first block.
    OpenInput("0\r\nabc\r\n 1234 5 6\r\n77\r\n", 10);
    EXPECT_EQ(ReadInt(file), 0);
    SkipLine(file);
    LineView line{};
    ReadRest(file, line);
    SkipLine(file);
    EXPECT_EQ(ReadInt(file), 1234);
    SkipLine(file);
    EXPECT_EQ(ReadInt(file), 77);
}

TEST(ParseIntValue, ParseIntAndParseIntValueGiveWhatThePlainGrammarGivesForEveryText)
{
    std::vector<std::string> texts = {"",
                                      " ",
                                      "0",
                                      "7",
                                      "-",
                                      "+",
                                      "$",
                                      "$ff",
                                      "-$10",
                                      "+12",
                                      "-0",
                                      "-32768",
                                      "1x",
                                      "12 ",
                                      "\t12",
                                      " 12",
                                      "  0012",
                                      "+-5",
                                      "0x",
                                      "00 ",
                                      "40000",
                                      "65536",
                                      "65537",
                                      "32768",
                                      "99999999",
                                      "100000000",
                                      "2147483647",
                                      "2147483648",
                                      "4294967295",
                                      "214748364",
                                      "2147483640",
                                      "21474836470",
                                      "12345678901",
                                      "09",
                                      "0" + std::string(20, '9'),
                                      std::string(255, '0'),
                                      std::string(255, ' '),
                                      std::string(254, ' ') + "9",
                                      std::string(254, '0') + "x"};
    // Every length of plain digits, every place of a bad character, runs of
    // blanks and zeros of every length before them.
    const std::string digits = "1234567890123";
    for (size_t length = 1; length <= digits.size(); ++length)
    {
        texts.push_back(digits.substr(0, length));
        texts.push_back(digits.substr(length - 1, 1) + digits.substr(0, length - 1));
        for (size_t bad = 0; bad < length; ++bad)
        {
            std::string text = digits.substr(0, length);
            text[bad] = bad % 2 == 0 ? ':' : '/';
            texts.push_back(text);
        }
    }
    for (int run = 1; run <= 250; ++run)
    {
        texts.push_back(std::string(static_cast<size_t>(run), ' ') + "321");
        texts.push_back(std::string(static_cast<size_t>(run), '0') + "4321");
        texts.push_back(std::string(static_cast<size_t>(run / 2), ' ') +
                        std::string(static_cast<size_t>(run - run / 2), '0') + "98765432");
        texts.push_back(std::string(static_cast<size_t>(run), ' ') + "-7");
    }
    // Digits follow each text, so that a conversion that counts beyond the
    // text's length gives another value.
    static unsigned char store[MaxStringLength + ViewSlack];
    for (std::string text : texts)
    {
        // A number text holds at most 255 characters.
        text.resize(std::min(text.size(), static_cast<size_t>(MaxStringLength)));
        SCOPED_TRACE(text.substr(0, 40) + " of " + std::to_string(text.size()));
        std::memset(store, '9', sizeof store);
        std::memcpy(store, text.data(), text.size());
        // The rule: blanks one at a time, then the plain grammar.
        size_t blanks = 0;
        while (blanks < text.size() && text[blanks] == ' ')
        {
            ++blanks;
        }
        std::int16_t value = 0;
        int stop = 0;
        const bool ok = TextFileDetail::ConvertNumber(store + blanks, static_cast<int>(text.size() - blanks),
                                                      value, stop);
        const int expectedPos = ok ? 0 : static_cast<int>(blanks) + stop + 1;
        std::int16_t errorPos = -1;
        EXPECT_EQ(ParseInt(Text(text), errorPos), ok ? value : 0);
        EXPECT_EQ(errorPos, expectedPos);
        EXPECT_EQ(ParseIntValue({store, static_cast<int>(text.size())}), ok ? value : 0);
    }
}

TEST(PositionIn, FindsTheFirstCharacterInsideTheTextOnly)
{
    static unsigned char store[64 + ViewSlack];
    for (int length = 0; length <= 64; ++length)
    {
        for (int at = 0; at <= length + 2; ++at)
        {
            std::memset(store, 'x', sizeof store);
            store[at] = ' ';
            store[at + 5] = ' ';
            const int expected = at < length ? at + 1 : 0;
            EXPECT_EQ(PositionIn({store, length}, ' '), expected) << "length " << length << ", at " << at;
        }
    }
}

TEST_F(TextFileTest, ARefillForgetsTheTokensOfTheOldBlock)
{
    // The first ReadInt fills the block; the second makes a token cursor
    // with four tokens left in it. A SkipLine or a ReadRest then reads on
    // into the next block and stops at the place in it where the old cursor
    // stood, as members' first pass does over a line as long as a block. The
    // next ReadInt must read the new block, not the old cursor's tokens.
    const auto line = [](int length, const std::string& end)
    { return "0 2 3 1 2 3" + std::string(static_cast<size_t>(length) - 11 - end.size(), ' ') + end; };
    struct Case
    {
        const char* what;
        int chunk;
        std::string text;
        bool readRest;
    };
    const Case cases[] = {
        {"SkipLine, the line's CR LF in the next block", ReadBlockSize,
         line(ReadBlockSize + 3, "\r\n") + "1 9 9\r\n", false},
        {"SkipLine, a lone CR in the next block", ReadBlockSize, line(ReadBlockSize + 3, "\r") + "1 9 9\r\n",
         false},
        {"SkipLine in reads of 100", 100, line(103, "\r\n") + "1 9 9\r\n", false},
        {"ReadRest in reads of 100, up to a CR in the next", 100, line(103, "y") + "\r\n1 9 9\r\n", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        OpenInput(c.text, c.chunk);
        EXPECT_EQ(ReadInt(file), 0);
        EXPECT_EQ(ReadInt(file), 2);
        EXPECT_TRUE(file.read.KnowsTokens());
        if (c.readRest)
        {
            CountedString rest{};
            ReadRest(file, rest);
            EXPECT_EQ(rest.length, 100);
        }
        else
        {
            SkipLine(file);
        }
        EXPECT_EQ(ReadOffset(file), c.chunk + 3);
        EXPECT_EQ(ReadInt(file), 1);
        EXPECT_EQ(ReadInt(file), 9);
        EXPECT_EQ(PendingError(), 0);
    }
}

TEST_F(TextFileTest, AnOpenForgetsWhatWasKnownOfTheOldBlock)
{
    // A SkipLine or a ReadInt first after the open must read the new file,
    // not take a line end or tokens left from before: after nothing (a
    // fresh file), after a line read in place, after tokens of the cursor.
    struct Case
    {
        const char* what;
        void (*before)();
    };
    const Case cases[] = {
        {"a fresh file", [] {}},
        {"a line read in place",
         []
         {
             LineView line{};
             ReadRest(file, line);
         }},
        {"tokens of the cursor", [] { ReadInt(file); }},
    };
    const std::string input = "12 34\r\n56" + std::string(100, ' ');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.before != cases[0].before)
        {
            OpenInput(input);
            c.before();
        }
        OpenInput(input);
        SkipLine(file);
        EXPECT_EQ(ReadInt(file), 56);
        OpenRead(file, "input.txt");
        EXPECT_EQ(ReadInt(file), 12);
        EXPECT_EQ(PendingError(), 0);
    }
}

TEST_F(TextFileTest, ReadOffsetCountsWhatTheReadsConsumed)
{
    // Lines of 1000 characters put a line end, a token and a line's rest
    // across each 64 KiB block boundary in turn.
    std::string input;
    while (input.size() < 3 * static_cast<size_t>(ReadBlockSize))
    {
        input += "123 " + std::string(990 + input.size() % 7, 'x') + "\r\n";
    }
    for (int chunk : {ReadBlockSize, 1000, 7})
    {
        SCOPED_TRACE(chunk);
        SetUp();
        OpenInput(input, chunk);
        EXPECT_EQ(ReadOffset(file), 0);
        size_t at = 0;
        while (at < input.size())
        {
            EXPECT_EQ(ReadInt(file), 123);
            // The separator after the token stays unread.
            ASSERT_EQ(ReadOffset(file), static_cast<long long>(at + 3));
            CountedString rest{};
            ReadRest(file, rest);
            const size_t lineEnd = input.find('\r', at);
            ASSERT_EQ(ReadOffset(file), static_cast<long long>(std::min(lineEnd, at + 3 + 255)));
            SkipLine(file);
            at = lineEnd + 2;
            ASSERT_EQ(ReadOffset(file), static_cast<long long>(at));
        }
        // A second open starts again at 0.
        OpenRead(file, "input.txt");
        EXPECT_EQ(ReadOffset(file), 0);
        EXPECT_EQ(ReadInt(file), 123);
        EXPECT_EQ(ReadOffset(file), 3);
        EXPECT_EQ(PendingError(), 0);
    }
}

TEST_F(TextFileTest, OpenReadStartsAgainAtTheFirstCharacter)
{
    OpenInput("5 6\r\n");
    EXPECT_EQ(ReadInt(file), 5);
    EXPECT_EQ(ReadInt(file), 6);
    EXPECT_EQ(ReadInt(file), 0);
    OpenRead(file, "input.txt");
    EXPECT_EQ(ReadInt(file), 5);
    EXPECT_EQ(disk.openCount, 2);
    EXPECT_EQ(disk.closeCount, 1);
    EXPECT_EQ(PendingError(), 0);
}

TEST_F(TextFileTest, AnErrorStopsEveryLaterReadAndWrite)
{
    disk.input = "1 x 3\r\nline\r\n";
    OpenRead(file, "input.txt");
    OpenWrite(other, "output.txt");
    EXPECT_EQ(ReadInt(file), 1);
    EXPECT_EQ(ReadInt(file), 0);
    ASSERT_EQ(PendingError(), 106);

    EXPECT_EQ(ReadInt(file), 0);
    SkipLine(file);
    CountedString text = Text("old");
    ReadRest(file, text);
    EXPECT_EQ(text.length, 0);
    WriteInt(other, 5);
    WriteChar(other, 'c');
    WriteText(other, "text");
    EndLine(other);
    // A misuse after the first failure keeps the first number.
    WriteChar(file, 'c');
    CloseFile(other);
    EXPECT_EQ(disk.output, "");
    EXPECT_EQ(PendingError(), 106);
    // Nothing was consumed while the error was pending.
    ClearPendingError();
    EXPECT_EQ(ReadInt(file), 3);
}

TEST_F(TextFileTest, MisuseOfModesSetsItsNumber)
{
    struct Case
    {
        const char* what;
        TextMode mode;
        void (*operation)();
        int error;
    };
    const Case cases[] = {
        {"ReadInt when closed", TextMode::Closed, [] { ReadInt(file); }, 104},
        {"ReadRest when closed", TextMode::Closed,
         []
         {
             CountedString s{};
             ReadRest(file, s);
         },
         104},
        {"SkipLine when closed", TextMode::Closed, [] { SkipLine(file); }, 104},
        {"WriteInt when closed", TextMode::Closed, [] { WriteInt(file, 1); }, 105},
        {"WriteChar when closed", TextMode::Closed, [] { WriteChar(file, 'a'); }, 105},
        {"WriteText when closed", TextMode::Closed, [] { WriteText(file, "a"); }, 105},
        {"EndLine when closed", TextMode::Closed, [] { EndLine(file); }, 105},
        {"CloseFile when closed", TextMode::Closed, [] { CloseFile(file); }, 103},
        {"WriteInt when reading", TextMode::Reading, [] { WriteInt(file, 1); }, 105},
        {"EndLine when reading", TextMode::Reading, [] { EndLine(file); }, 105},
        {"ReadInt when writing", TextMode::Writing, [] { ReadInt(file); }, 104},
        {"SkipLine when writing", TextMode::Writing, [] { SkipLine(file); }, 104},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        disk.input = "1\r\n";
        if (c.mode == TextMode::Reading)
        {
            OpenRead(file, "input.txt");
        }
        else if (c.mode == TextMode::Writing)
        {
            OpenWrite(file, "output.txt");
        }
        c.operation();
        EXPECT_EQ(PendingError(), c.error);
    }
}

TEST_F(TextFileTest, WriteIntWritesEveryValueInDecimalWithoutBlanks)
{
    // Every value at every place in a block, near its end too.
    OpenWrite(file, "output.txt");
    std::string expected;
    for (int value = -32768; value <= 32767; ++value)
    {
        WriteInt(file, static_cast<std::int16_t>(value));
        WriteChar(file, '|');
        expected += std::to_string(value) + "|";
    }
    const std::vector<int> blocks(expected.size() / WriteBlockSize, WriteBlockSize);
    EXPECT_EQ(disk.writeSizes, blocks);
    CloseFile(file);
    EXPECT_EQ(disk.output, expected);
    EXPECT_EQ(PendingError(), 0);
}

TEST_F(TextFileTest, WriteIntLineWritesWhatItsWritesOneByOneWrite)
{
    // The line from every held count of a block, so that it fills the block
    // at each of its characters, with values of every length and sign; on a
    // disk that fills inside the line, a failing disk, and a file not open
    // for writing. Each way must give the same characters, system calls and
    // error as WriteInt, WriteChar and EndLine one by one.
    const std::int16_t lines[][4] = {
        {1, 2, 3, 4}, {-32768, 32767, -1, 0}, {9, 10, 9999, 10000}, {-9, -10, -9999, -10000}};
    struct Way
    {
        const char* what;
        size_t capacity;
        int writeError;
        bool open;
    };
    const Way ways[] = {
        {"room", 1u << 20, 0, true},
        {"disk full in the line", 130, 0, true},
        {"write fault", 1u << 20, 160, true},
        {"not open", 1u << 20, 0, false},
    };
    for (const Way& way : ways)
    {
        for (const auto& values : lines)
        {
            for (int held = 0; held < WriteBlockSize; ++held)
            {
                SCOPED_TRACE(std::string(way.what) + ", " + std::to_string(values[0]) + " after " +
                             std::to_string(held));
                std::string outputs[2];
                std::vector<int> sizes[2];
                int errors[2] = {0, 0};
                for (int fused = 0; fused < 2; ++fused)
                {
                    SetUp();
                    disk.capacity = way.capacity;
                    if (way.open)
                    {
                        OpenWrite(file, "output.txt");
                    }
                    WriteText(file, std::string(static_cast<size_t>(held), 'x').c_str());
                    disk.writeError = way.writeError;
                    if (fused == 1)
                    {
                        WriteIntLine(file, values);
                    }
                    else
                    {
                        for (int index = 0; index < 4; ++index)
                        {
                            if (index > 0)
                            {
                                WriteChar(file, ' ');
                            }
                            WriteInt(file, values[index]);
                        }
                        EndLine(file);
                    }
                    errors[fused] = PendingError();
                    WriteText(file, "end");
                    CloseFile(file);
                    outputs[fused] = disk.output;
                    sizes[fused] = disk.writeSizes;
                }
                EXPECT_EQ(outputs[1], outputs[0]);
                EXPECT_EQ(sizes[1], sizes[0]);
                EXPECT_EQ(errors[1], errors[0]);
            }
        }
    }
}

TEST_F(TextFileTest, AWriteThatFillsTheBlockExactlyPassesItOnAtOnce)
{
    // Each write ends exactly on the block's last character, from a held
    // count that the earlier characters set; the block must be on its way
    // before the next write.
    struct Case
    {
        const char* what;
        int held;
        void (*write)();
        int afterHeld;
    };
    const Case cases[] = {
        {"WriteText of 8 after 120", 120, [] { WriteText(file, "abcdefgh"); }, 0},
        {"WriteText of 1 after 127", 127, [] { WriteText(file, "a"); }, 0},
        {"WriteText of 128 after 0", 0, [] { WriteText(file, Text(std::string(128, 't'))); }, 0},
        {"WriteText of 100 after 28", 28, [] { WriteText(file, Text(std::string(100, 't'))); }, 0},
        {"WriteText of 9 after 119", 119, [] { WriteText(file, "abcdefghi"); }, 0},
        {"WriteInt of 5 digits after 123", 123, [] { WriteInt(file, 12345); }, 0},
        {"WriteInt of -32768 after 122", 122, [] { WriteInt(file, -32768); }, 0},
        {"WriteInt of 1 digit after 127", 127, [] { WriteInt(file, 7); }, 0},
        {"WriteInt of 5 digits after 125", 125, [] { WriteInt(file, 12345); }, 2},
        {"WriteChar after 127", 127, [] { WriteChar(file, 'c'); }, 0},
        {"EndLine after 126", 126, [] { EndLine(file); }, 0},
        {"EndLine after 127", 127, [] { EndLine(file); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        OpenWrite(file, "output.txt");
        for (int i = 0; i < c.held; ++i)
        {
            WriteChar(file, '.');
        }
        c.write();
        EXPECT_EQ(disk.writeSizes, std::vector<int>{WriteBlockSize});
        EXPECT_EQ(disk.output.size(), static_cast<size_t>(WriteBlockSize));
        CloseFile(file);
        const std::vector<int> sizes = c.afterHeld == 0 ? std::vector<int>{WriteBlockSize}
                                                        : std::vector<int>{WriteBlockSize, c.afterHeld};
        EXPECT_EQ(disk.writeSizes, sizes);
        EXPECT_EQ(PendingError(), 0);
    }
}

TEST_F(TextFileTest, CharactersReachTheFileInBlocksOf128AndAtClose)
{
    OpenWrite(file, "output.txt");
    for (int i = 0; i < 127; ++i)
    {
        WriteChar(file, 'a');
    }
    EXPECT_TRUE(disk.writeSizes.empty());
    WriteChar(file, 'b');
    EXPECT_EQ(disk.writeSizes, std::vector<int>{128});
    CountedString text = Text(std::string(200, 'c'));
    WriteText(file, text);
    EndLine(file);
    EXPECT_EQ(disk.writeSizes, (std::vector<int>{128, 128}));
    EXPECT_EQ(disk.output.size(), 256u);
    CloseFile(file);
    EXPECT_EQ(disk.writeSizes, (std::vector<int>{128, 128, 74}));
    EXPECT_EQ(disk.output, std::string(127, 'a') + "b" + std::string(200, 'c') + "\r\n");
    EXPECT_EQ(disk.closeCount, 1);
    EXPECT_EQ(file.mode, TextMode::Closed);
    EXPECT_EQ(PendingError(), 0);
}

TEST_F(TextFileTest, EmptyTextWritesNothingAndCloseOfAnEmptyFileWritesNothing)
{
    OpenWrite(file, "output.txt");
    WriteText(file, Text(""));
    WriteText(file, "");
    CloseFile(file);
    EXPECT_TRUE(disk.writeSizes.empty());
    EXPECT_EQ(PendingError(), 0);
}

TEST_F(TextFileTest, AFullDiskKeepsWhatItTookAndDropsTheRest)
{
    struct Case
    {
        size_t capacity;
        int failAtWrite;
        std::string output;
    };
    // 300 characters written in all: two blocks and 44 held for the close.
    const Case cases[] = {
        {1000, 0, std::string(300, 'x')},
        {256, 3, std::string(256, 'x')},
        {200, 2, std::string(200, 'x')},
        {0, 1, ""},
    };
    // Single characters, and numbers of five digits that run across the
    // blocks, whose rest a failed block must drop as well.
    for (bool numbers : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.capacity) + (numbers ? " in numbers" : " in characters"));
            SetUp();
            disk.capacity = c.capacity;
            OpenWrite(file, "output.txt");
            for (int i = 0; i < (numbers ? 60 : 300); ++i)
            {
                if (numbers)
                {
                    WriteInt(file, 12345);
                }
                else
                {
                    WriteChar(file, 'x');
                }
            }
            CloseFile(file);
            std::string expected = c.output;
            if (numbers)
            {
                for (size_t place = 0; place < expected.size(); ++place)
                {
                    expected[place] = static_cast<char>('1' + place % 5);
                }
            }
            EXPECT_EQ(disk.output, expected);
            EXPECT_EQ(PendingError(), c.failAtWrite == 0 ? 0 : 101);
            // Nothing is handed to the file system after the failing block.
            EXPECT_EQ(disk.writeSizes.size(), c.failAtWrite == 0 ? 3u : static_cast<size_t>(c.failAtWrite));
            EXPECT_EQ(file.mode, TextMode::Closed);
            EXPECT_EQ(disk.closeCount, 1);
        }
    }
}

TEST_F(TextFileTest, EveryFailureOfTheFileServicesSetsItsNumber)
{
    struct Case
    {
        const char* what;
        int FakeDisk::*error;
        int number;
    };
    const Case cases[] = {
        {"open for reading: no file", &FakeDisk::openReadError, 2},
        {"open for reading: no directory", &FakeDisk::openReadError, 3},
        {"open for reading: no handle", &FakeDisk::openReadError, 4},
        {"open for reading: refused", &FakeDisk::openReadError, 5},
        {"open for reading: drive not ready", &FakeDisk::openReadError, 152},
        {"open for writing: no directory", &FakeDisk::openWriteError, 3},
        {"open for writing: no handle", &FakeDisk::openWriteError, 4},
        {"open for writing: refused", &FakeDisk::openWriteError, 5},
        {"open for writing: write-protected", &FakeDisk::openWriteError, 150},
        {"read: read fault", &FakeDisk::readError, 161},
        {"read: data error", &FakeDisk::readError, 154},
        {"write: write fault", &FakeDisk::writeError, 160},
        {"write: refused", &FakeDisk::writeError, 5},
        {"close: general failure", &FakeDisk::closeError, 162},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        disk.*c.error = c.number;
        disk.input = "12 34\r\n";
        OpenRead(file, "input.txt");
        ReadInt(file);
        CloseFile(file);
        OpenWrite(file, "output.txt");
        WriteText(file, Text(std::string(130, 'x')));
        CloseFile(file);
        EXPECT_EQ(PendingError(), c.number);
        if (c.error == &FakeDisk::openReadError || c.error == &FakeDisk::openWriteError)
        {
            EXPECT_EQ(file.mode, TextMode::Closed);
        }
    }
}

TEST_F(TextFileTest, AReadFailureInTheMiddleOfAFileEndsTheText)
{
    disk.readError = 161;
    disk.readErrorAt = 4;
    OpenInput("12 345 6\r\n", 1);
    EXPECT_EQ(ReadInt(file), 12);
    EXPECT_EQ(PendingError(), 0);
    EXPECT_EQ(ReadInt(file), 0);
    EXPECT_EQ(PendingError(), 161);
}

TEST_F(TextFileTest, OpeningAnOpenFileClosesItFirst)
{
    OpenWrite(file, "output.txt");
    WriteText(file, "held");
    disk.input = "9\r\n";
    OpenRead(file, "input.txt");
    EXPECT_EQ(disk.output, "held");
    EXPECT_EQ(disk.closeCount, 1);
    EXPECT_EQ(ReadInt(file), 9);
    OpenWrite(file, "output.txt");
    EXPECT_EQ(disk.closeCount, 2);
    EXPECT_EQ(file.mode, TextMode::Writing);
    EXPECT_EQ(PendingError(), 0);
}

TEST_F(TextFileTest, ANameIsCutToItsFirst79Characters)
{
    const std::string longName(100, 'n');
    OpenWrite(file, longName.c_str());
    EXPECT_EQ(std::string(file.name), longName.substr(0, 79));
}

TEST(ParseInt, ConvertsAfterLeadingBlanksAndReportsWhereItStopped)
{
    struct Case
    {
        std::string text;
        int value;
        int errorPos;
    };
    const Case cases[] = {
        {"", 0, 1},
        {"   ", 0, 4},
        {" 12", 12, 0},
        {"12 ", 0, 3},
        {"\t12", 0, 1},
        {"1x", 0, 2},
        {"-", 0, 2},
        {"+", 0, 2},
        {"$", 0, 2},
        {"-$", 0, 3},
        {"  +$", 0, 5},
        {"2147483648", 0, 10},
        {"2147483647", -1, 0},
        {"$100000000", 0, 10},
        {"40000", -25536, 0},
        {"70000", 4464, 0},
        {"+01", 1, 0},
        {"-003", -3, 0},
        {"+-5", 0, 2},
        {"$-5", 0, 2},
        {"  $ff", 255, 0},
        // No 32-character limit here: the whole text counts.
        {std::string(40, '0') + "12", 12, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::int16_t errorPos = -1;
        EXPECT_EQ(ParseInt(Text(c.text), errorPos), c.value);
        EXPECT_EQ(errorPos, c.errorPos);
    }
    EXPECT_EQ(PendingError(), 0);
}

TEST(ParseInt, PassesRunsOfBlanksAndZerosOfEveryLength)
{
    // Runs are passed over many characters at a time: every length, up to a
    // full string, with the run ending at each place of such a step.
    for (int run = 0; run + 1 <= MaxStringLength; ++run)
    {
        SCOPED_TRACE("run of " + std::to_string(run));
        const std::string blanks(static_cast<std::size_t>(run), ' ');
        const std::string zeros(static_cast<std::size_t>(run), '0');
        std::int16_t errorPos = -1;
        EXPECT_EQ(ParseInt(Text(blanks + "7"), errorPos), 7);
        EXPECT_EQ(errorPos, 0);
        EXPECT_EQ(ParseInt(Text(blanks + "x"), errorPos), 0);
        EXPECT_EQ(errorPos, run + 1);
        EXPECT_EQ(ParseInt(Text(blanks), errorPos), 0);
        EXPECT_EQ(errorPos, run + 1);
        EXPECT_EQ(ParseInt(Text(zeros + "7"), errorPos), 7);
        EXPECT_EQ(errorPos, 0);
        EXPECT_EQ(ParseInt(Text(zeros + "x"), errorPos), 0);
        EXPECT_EQ(errorPos, run + 1);
        EXPECT_EQ(ParseInt(Text("-" + zeros + "0"), errorPos), 0);
        EXPECT_EQ(errorPos, 0);
    }
}

TEST(AppendChar, DropsWhatDoesNotFit)
{
    CountedString text{};
    for (int i = 0; i < 300; ++i)
    {
        AppendChar(text, static_cast<char>('a' + i % 26));
    }
    EXPECT_EQ(text.length, 255);
    EXPECT_EQ(text.chars[255], 'a' + 254 % 26);
}

class ErrorExitTest : public TextFileTest
{
};

// A host without processes to fork, as WASI, has no death tests; its
// end-to-end cases check the error line instead.
#if GTEST_HAS_DEATH_TEST
TEST_F(ErrorExitTest, CheckIOEndsTheRunWithTheLineOfItsPlace)
{
    disk.openReadError = 2;
    OpenRead(file, "input.txt");
    // The offset half of the location is the line of the check.
    const unsigned checkLine = __LINE__ + 1;
    const auto check = [] { CheckIO(); };
    char offset[8];
    std::snprintf(offset, sizeof offset, "%04X", checkLine);
    EXPECT_EXIT(check(), testing::ExitedWithCode(2),
                std::string("^Runtime error 002 at [0-9A-F]{4}:") + offset + "\\.\r\n$");
}

TEST_F(ErrorExitTest, RefuseInputEndsTheRunWith106)
{
    RefuseInput();
    EXPECT_EXIT(CheckIO(), testing::ExitedWithCode(106),
                "^Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");
}
#endif

TEST_F(ErrorExitTest, CheckIOWithoutAnErrorDoesNothing)
{
    CheckIO();
    EXPECT_EQ(PendingError(), 0);
}

} // namespace
