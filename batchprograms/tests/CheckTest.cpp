/*
 * Tests the checker of the programs' input files, its counting of control characters and its
 * judgement of 16-bit numbers. Most tests are tables of rows: the fixture writes a row's bytes to
 * input.txt in a folder of its own, Check turns the report into bare lines, and Expect compares
 * these in order with the row's problems. Two tests replace entries of the global platform table
 * to watch or upset the file reads, and must put the saved table back before anything else uses
 * it. The last tests need no files: they run the fast bodies against the plain ones and then hold
 * the plain ones to fixed results.
 */
#include "batchprograms/check/Check.h"
#include "batchprograms/check/InputText.h"
#include "batchprograms/check/Reader.h"
#include "batchprograms/tests/Report.h"
#include "common/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace
{

namespace fs = std::filesystem;

// One report line: where, how bad, and words that say what.
struct Expected
{
    const char* place;
    // A part of the message that may stand anywhere in the line, so a row pins only the wording it
    // is about.
    const char* words;
};

// One row of a table: input.txt gets exactly the bytes of input, and the report must hold exactly
// these problems in this order. An empty list asks for a report without findings.
struct Case
{
    const char* name;
    Program program;
    std::string input;
    std::vector<Expected> problems;
};

// The report lines of one folder without the folder's name, fixes left out.
std::vector<std::string> Check(Program program, const fs::path& folder, int& count)
{
    // The count comes back through the caller's variable, so a test can hold it against the number
    // of lines returned here.
    const std::string text = ReportOf(program, folder.string(), count);
    std::vector<std::string> lines;
    // The report names the folder as given, then /input.txt, on every host.
    const std::string prefix = folder.string() + "/input.txt";
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // With a start position of 0, rfind matches only at the front of the line, which makes it
        // a test for a prefix. Leaving the fix lines out keeps one line for each finding, so
        // indexes into lines and into a row's problems agree.
        if (line.rfind("  fix: ", 0) == 0)
        {
            continue;
        }
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

// A folder that no other test, of this process or another, has: the
// creation fails where the name is taken, and the next number is tried.
fs::path OwnFolder()
{
    // Counts on through the whole process, so two tests of one run don't try the same name; the
    // process number in the name keeps processes that run at the same time apart.
    static int made = 0;
    const fs::path base = fs::temp_directory_path();
    for (;;)
    {
        const fs::path folder =
            base / ("check-test-" + std::to_string(ProcessId()) + "-" + std::to_string(++made));
        // create_directory returns false where the folder already exists, for instance one left by
        // an earlier process with the same number, and the loop goes on to the next number. Other
        // failures throw, so a temporary folder that can't be written ends the test instead of
        // looping.
        if (fs::create_directory(folder))
        {
            return folder;
        }
    }
}

// Gives each test a new folder and removes it with all its contents afterwards, so a test may
// leave files or folders such as output.txt behind.
class CheckTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        folder = OwnFolder();
    }
    void TearDown() override
    {
        fs::remove_all(folder);
    }
    void Write(const std::string& input)
    {
        // Binary mode keeps CR, LF and code 26 as the row has them; text mode on Windows would
        // write each LF as CR LF. Opening truncates the file, so a row replaces the input of the
        // row before, and the unnamed stream closes at the end of the statement, before the check
        // opens the file.
        std::ofstream(folder / "input.txt", std::ios::binary) << input;
    }
    void Expect(const Case& row)
    {
        // Names the row in each failure below, since all the rows of a table fail at the same
        // source lines.
        SCOPED_TRACE(row.name);
        Write(row.input);
        int count = 0;
        const std::vector<std::string> lines = Check(row.program, folder, count);
        // The count is checked apart from the lines: it is the number that the report's maker
        // gives, not one derived from its text.
        EXPECT_EQ(count, static_cast<int>(row.problems.size()));
        std::string all;
        for (const std::string& line : lines)
        {
            all += line + "\n";
        }
        // Must come before the loop, which uses one index for both lists. A failure leaves only
        // Expect, so the caller goes on with its next row, and the message shows the whole report.
        ASSERT_EQ(lines.size(), row.problems.size()) << all;
        for (std::size_t index = 0; index < lines.size(); ++index)
        {
            // The place has to stand at the very front, which checks line, column and weight
            // together; the words below may be found anywhere.
            EXPECT_EQ(lines[index].rfind(row.problems[index].place, 0), 0u) << lines[index];
            EXPECT_NE(lines[index].find(row.problems[index].words), std::string::npos) << lines[index];
        }
    }
    fs::path folder;
};

// What only the bytes show, the same for every program.
TEST_F(CheckTest, ReportsTheBytesThatNoProgramSees)
{
    const Case cases[] = {
        {"clean", Program::ToRoman, "1994\r\n", {}},
        {"CR alone ends a line", Program::ToRoman, "1994\r", {}},
        {"LF line ends",
         Program::AxisRects,
         "1\n0 0\n",
         {{":1:2: warning", "2 lines end with LF alone"},
          {":3:1: warning", "ends before the x of point 1 of 1"}}},
        {"one LF among CR LF",
         Program::ToRoman,
         "12\r\nx\n\r\n",
         {{":2:1: warning", "never read"}, {":2:2: note", "1 line ends with LF alone"}}},
        {"UTF-8 mark before a number",
         Program::ToRoman,
         "\xEF\xBB\xBF"
         "12\r\n",
         {{":1:1: warning", "UTF-8 byte-order mark"},
          {":1:1: error", "'\\xEF\\xBB\\xBF12' is not a number"}}},
        {"UTF-16 mark",
         Program::FromRoman,
         "\xFF\xFEX\0\r\0\n\0"s,
         {{":1:1: warning", "UTF-16 byte-order mark"},
          {":1:1: error", "'\\xFF' is not a numeral letter (I, V, X, L, C, D or M), nor is 1 more character"},
          {":1:4: warning", "3 NUL characters"},
          {":2:2: note", "1 line ends with LF alone"},
          {":3:1: note", "no line end"}}},
        {"CR CR", Program::ToRoman, "7\r\r\n", {{":1:2: note", "1 line end holds CR CR"}}},
        {"NUL", Program::ToRoman, "7 \0 8\r\n"s, {{":1:3: warning", "1 NUL character"}}},
        {"early code 26",
         Program::ToRoman,
         "7\r\n\x1A"
         "8\r\n",
         {{":2:1: warning", "the 3 characters after it are never read"}}},
        {"one character after code 26",
         Program::ToRoman,
         "7\r\n\x1A\n",
         {{":2:1: note", "the 1 character after it is never read"}}},
        {"code 26 at the end", Program::ToRoman, "7\r\n\x1A", {}},
        {"no last line end", Program::ToRoman, "7", {{":1:1: note", "no line end"}}},
        {"an LF past the layer's first block",
         Program::ToRoman,
         "7\r\n" + std::string(300000, ' ') + "\n",
         {{":2:300001: note", "1 line ends with LF alone"}}},
    };
    // A failed row doesn't end the loop, so one run shows all the rows that fail.
    for (const Case& row : cases)
    {
        Expect(row);
    }
}

// A byte finding weighs what it does to the program's result: a note where
// the result stays that of the file as plainly written.
TEST_F(CheckTest, WeighsAFindingByWhatItDoesToTheProgram)
{
    // The same bytes get different weights by program and by what follows. After toroman's number
    // an LF is a note, since it reads like a blank; in chains it is a warning, since the lines run
    // together and the relation count is missed. For fromroman, "IV\n \n" is a note but "IV\nX\n"
    // a warning, because the X would join the numeral. After a code 26, blanks alone make a note:
    // space, tab, CR, LF and a second code 26 are the 5 characters of that row.
    const Case cases[] = {
        {"LF in chains",
         Program::Chains,
         "1 1 1\n0\n",
         {{":1:6: warning", "2 lines end with LF alone"},
          {":3:1: warning", "ends before the relation count"}}},
        {"LF in members",
         Program::Members,
         "0\n",
         {{":1:1: warning", "no item is read"}, {":1:2: warning", "1 line ends with LF alone"}}},
        {"LF after toroman's number, a word after it",
         Program::ToRoman,
         "7\nx\n",
         {{":1:2: note", "across LF as across a blank"}, {":2:1: warning", "never read"}}},
        {"LF after fromroman's numeral, blanks after it",
         Program::FromRoman,
         "IV\n \n",
         {{":1:3: note", "2 lines end with LF alone"},
          {":1:3: note", "passes over them, around the numeral"}}},
        {"LF after fromroman's numeral, a letter after it",
         Program::FromRoman,
         "IV\nX\n",
         {{":1:3: warning",
           "2 lines end with LF alone, without CR, the first here: the programs see no line end "
           "there, so lines run together"},
          {":1:3: warning", "fromroman passes over them"}}},
        {"LF after fromroman's first line",
         Program::FromRoman,
         "IV\r\nX\n",
         {{":2:1: warning", "never read"}, {":2:2: note", "1 line ends with LF alone"}}},
        {"a blank inside fromroman's numeral",
         Program::FromRoman,
         "I V\r\n",
         {{":1:2: warning", "fromroman passes over them\0"}}},
        {"CR CR in rects",
         Program::Rects,
         "0\r\r\n",
         {{":1:1: warning", "no point is read"}, {":1:2: warning", "CR CR"}}},
        {"CR CR in fromroman", Program::FromRoman, "IV\r\r\n", {{":1:3: note", "CR CR"}}},
        {"blanks after a code 26",
         Program::Chains,
         "1 1 1\r\n1\r\nB1 A1\r\n\x1A \t\r\n\x1A",
         {{":4:1: note", "the 5 characters after it are never read"}}},
        {"a last line without its end before a code 26",
         Program::Members,
         "1\r\n1\x1A",
         {{":2:1: note", "no line end"}}},
    };
    for (const Case& row : cases)
    {
        Expect(row);
    }
}

// Where output.txt cannot be created the program stops when it creates it,
// which the check tells without creating anything.
TEST_F(CheckTest, TellsAnOutputThatCannotBeCreated)
{
    Write("7\r\n");
    // A folder by that name keeps the file from being created on any host, without a change of
    // permissions. The input itself has no problem, so the one finding must come from the output.
    fs::create_directory(folder / "output.txt");
    const Findings findings = CheckInput(Program::ToRoman, folder.string());
    // Stops the test here if the list is empty, as the lines below index its first entry.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].weight, Weight::Error);
    EXPECT_EQ(findings[0].line, 0);
    EXPECT_NE(findings[0].text.find("output.txt is a folder: toroman stops with error 5"), std::string::npos)
        << findings[0].text;
    // The folder must still be there: the check may neither remove nor replace what it finds under
    // the output's name.
    EXPECT_TRUE(fs::is_directory(folder / "output.txt"));
    EXPECT_EQ(FindingLine(folder.string(), findings[0]).rfind(folder.string() + "/input.txt: error: ", 0),
              0u);
}

// The findings as run takes them: weight, line and column of each.
TEST_F(CheckTest, GivesTheFindingsWithTheirPlaces)
{
    Write("7 \0\r\nx"s);
    const Findings findings = CheckInput(Program::ToRoman, folder.string());
    ASSERT_EQ(findings.size(), 3u);
    // The order is part of the result: by place first, and at 2:1 the note comes before the
    // warning.
    const Weight weights[] = {Weight::Warning, Weight::Note, Weight::Warning};
    const long long places[][2] = {{1, 3}, {2, 1}, {2, 1}};
    for (std::size_t index = 0; index < findings.size(); ++index)
    {
        SCOPED_TRACE(findings[index].text);
        EXPECT_EQ(findings[index].weight, weights[index]);
        EXPECT_EQ(findings[index].line, places[index][0]);
        EXPECT_EQ(findings[index].column, places[index][1]);
    }
    // The middle finding, the missing line end, must also carry a proposed fix. Check drops the
    // fix lines, so the table tests don't cover this.
    EXPECT_FALSE(findings[1].fix.empty());
}

// Only a last path component that is exactly input.txt is cut off, and the separator before it
// stays: "dir/input.txt" gives "dir/", and a bare "input.txt" gives the empty string.
// "myinput.txt" and "input.txt.old" only contain the name and come back unchanged.
TEST(CheckedFolder, TakesTheFolderOfAnInputFile)
{
    const std::pair<const char*, const char*> cases[] = {
        {"dir/input.txt", "dir/"},
        {"input.txt", ""},
        {"/a/b/input.txt", "/a/b/"},
        {"dir", "dir"},
        {"dir/input.txt.old", "dir/input.txt.old"},
        {"myinput.txt", "myinput.txt"},
        {"dir/", "dir/"},
    };
    for (const auto& [argument, folder] : cases)
    {
        SCOPED_TRACE(argument);
        EXPECT_EQ(CheckedFolder(argument), folder);
    }
}

// An error means that the program stops there, so these rows expect no finding about what it would
// have read next: rects with a count of 101 isn't also told that its points are missing.
TEST_F(CheckTest, NamesTheTokenAndCountThatStopAProgram)
{
    // A count is judged after it has wrapped to 16 bits. For chains, 70000 - 65536 = 4464, still
    // above the limit of 1000, so the row expects first the warning about the wrap and then the
    // error with 4464. The limits are tried from both sides: 1000 passes and 1001 is refused. The
    // row with 300000 blanks puts its token beyond the first block read, where the column must
    // still count from the start of the line.
    const Case cases[] = {
        {"toroman word", Program::ToRoman, "  12abc\r\n", {{":1:3: error", "'12abc' is not a number"}}},
        {"a token past the layer's first block",
         Program::ToRoman,
         std::string(300000, ' ') + "x\r\n",
         {{":1:300001: error", "'x' is not a number"}}},
        {"a token on a later line",
         Program::ToRoman,
         "\r\n\r\n  x\r\n",
         {{":3:3: error", "'x' is not a number"}}},
        {"rects count 101", Program::Rects, "101\r\n", {{":1:1: error", "above the 100 points"}}},
        {"axisrects count 100",
         Program::AxisRects,
         "100\r\n",
         {{":2:1: warning", "ends before the x of point 1 of 100"}}},
        {"rects bad y",
         Program::Rects,
         "2\r\n1 2\r\n3 1.0\r\n",
         {{":3:3: error", "'1.0' is not a number, where rects reads the y of point 2"}}},
        {"chains countB 1001", Program::Chains, "1 1001 1\r\n0\r\n", {{":1:3: error", "countB is 1001"}}},
        {"chains countC 1001", Program::Chains, "1 1 1001\r\n0\r\n", {{":1:5: error", "countC is 1001"}}},
        {"chains countB wraps to a refusal",
         Program::Chains,
         "1 70000 1\r\n0\r\n",
         {{":1:3: warning", "'70000' is beyond 16 bits"}, {":1:3: error", "countB is 4464"}}},
        {"chains counts of 1000", Program::Chains, "1000 1000 1000\r\n1\r\nB1000 A1\r\n", {}},
        {"members item count", Program::Members, "5001\r\n", {{":1:1: error", "item count is 5001"}}},
        {"members member count",
         Program::Members,
         "1\r\n2 501\r\n",
         {{":2:3: error", "member count of item 1 is 501"}}},
        {"members bad member",
         Program::Members,
         "2\r\n2 2 1 y\r\n1\r\n",
         {{":2:7: error", "'y' is not a number, where members reads member 2 of item 1"}}},
        {"fromroman lower case", Program::FromRoman, "XIv\r\n", {{":1:3: error", "capitals only"}}},
    };
    for (const Case& row : cases)
    {
        Expect(row);
    }
}

// The counterpart of the error rows: here the program runs on, but with other values or other
// lines than the file seems to give it.
TEST_F(CheckTest, WarnsWhereAProgramQuietlyReadsOtherwise)
{
    const Case cases[] = {
        {"beyond 16 bits", Program::ToRoman, "40000\r\n", {{":1:1: warning", "reads as -25536"}}},
        {"hexadecimal beyond 16 bits", Program::ToRoman, "$FFFF\r\n", {{":1:1: warning", "reads as -1"}}},
        {"below 16 bits", Program::ToRoman, "-$8001\r\n", {{":1:1: warning", "reads as 32767"}}},
        {"the grammar's largest", Program::ToRoman, "$FFFFFFFF\r\n", {{":1:1: warning", "reads as -1"}}},
        {"four characters", Program::Rects, "1\r\n9999 $FFF\r\n", {}},
        {"largest values", Program::Rects, "2\r\n32767 -32768\r\n$7FFF -$8000\r\n", {}},
        {"leading zeros", Program::ToRoman, "-000000032768\r\n", {}},
        {"33 characters",
         Program::ToRoman,
         std::string(32, '0') + "1234\r\n",
         {{":1:1: warning", "only the first 32 count: its number reads as 0"}}},
        {"empty", Program::ToRoman, "", {{": warning", "the file is empty: toroman reads its number as 0"}}},
        {"empty for chains",
         Program::Chains,
         "",
         {{": warning", "the file is empty: chains reads every count"}}},
        {"empty for fromroman", Program::FromRoman, "", {{": warning", "empty numeral and writes 0"}}},
        {"empty for members", Program::Members, "", {{": warning", "an empty output.txt"}}},
        {"only a line end",
         Program::ToRoman,
         "\r\n",
         {{":2:1: warning", "the text ends before its number: it reads as 0"}}},
        {"unread lines", Program::ToRoman, "12\r\n13\r\n", {{":2:1: warning", "never read"}}},
        {"rects y on the next line",
         Program::Rects,
         "1\r\n5\r\n6\r\n",
         {{":3:1: warning", "the y of point 1 is read from the line after its x"}}},
        {"rects fewer lines",
         Program::Rects,
         "3\r\n1 1\r\n",
         {{":3:1: warning", "ends before the x of point 2 of 3"}}},
        {"rects more lines",
         Program::Rects,
         "1\r\n1 1\r\n2 2\r\n",
         {{":3:1: warning", "the point count is 1"}}},
        {"rects count 0", Program::Rects, "0\r\n", {{":1:1: warning", "no point is read"}}},
        {"fromroman blank and tab", Program::FromRoman, "X I\tV\r\n", {{":1:2: warning", "2 characters"}}},
        {"fromroman LF",
         Program::FromRoman,
         "XII\nIV\n",
         {{":1:4: warning", "2 lines end with LF alone"},
          {":1:4: warning", "2 characters of the numeral's line"}}},
        {"fromroman empty line", Program::FromRoman, "\r\n", {{":1:1: warning", "no numeral letter"}}},
        {"fromroman long line",
         Program::FromRoman,
         std::string(300, 'I') + "\r\n",
         {{":1:256: warning", "longer than 255"}}},
        {"members outside",
         Program::Members,
         "2\r\n2 2 1 3\r\n1\r\n",
         {{":2:7: warning", "member 3 of item 1 names no item (1 to 2)"}}},
        {"members short list",
         Program::Members,
         "3\r\n2 2 2\r\n3\r\n1\r\n",
         {{":3:1: warning", "holds fewer than its 2 members"},
          {":4:1: warning", "kind of item 2, 1, where the first pass read 3"},
          {":5:1: warning", "ends before the member count of item 2"}}},
        {"members count 0", Program::Members, "0\r\n", {{":1:1: warning", "no item is read"}}},
        {"members lines past the count",
         Program::Members,
         "1\r\n1\r\n1\r\n",
         {{":3:1: warning", "the item count is 1"}}},
    };
    for (const Case& row : cases)
    {
        Expect(row);
    }
}

// A relation line that changes nothing is reported with why.
TEST_F(CheckTest, SaysWhyARelationLineNamesNoItem)
{
    const std::string header = "3 3 3\r\n1\r\n";
    // Columns point at the part that is wrong: 3:1 for the form of the whole line, 3:2 for the
    // first item's number and 3:5 for the second's. 2147483648 is one more than the largest signed
    // 32-bit value. Findings of the same kind are gathered: the row with two numbers too large has
    // three relation lines but expects one finding, at the first such line, with the others as a
    // count in its text.
    const Case cases[] = {
        {"a plain line", Program::Chains, header + "B1 A3\r\n", {}},
        {"lower case", Program::Chains, header + "b1 a3\r\n", {{":3:1: warning", "capitals A, B and C"}}},
        {"trailing blank",
         Program::Chains,
         header + "B1 A3 \r\n",
         {{":3:5: warning", "(a trailing blank?)"}}},
        {"no blank", Program::Chains, header + "B1A3\r\n", {{":3:1: warning", "no blank between"}}},
        {"two blanks", Program::Chains, header + "B1  A3\r\n", {{":3:1: warning", "a second blank"}}},
        {"one class", Program::Chains, header + "B1 B3\r\n", {{":3:1: warning", "two items of one class"}}},
        {"blank at the end",
         Program::Chains,
         header + "B1 \r\n",
         {{":3:1: warning", "nothing follows its blank"}}},
        {"empty line", Program::Chains, header + "\r\n", {{":3:1: warning", "the line is empty"}}},
        {"B number above the table",
         Program::Chains,
         header + "B1001 A3\r\n",
         {{":3:2: warning", "1001, outside 1 to 1000"}}},
        {"C above countC", Program::Chains, header + "C4 A3\r\n", {{":3:2: warning", "above countC (3)"}}},
        {"a number too large",
         Program::Chains,
         header + "B1 A2147483648\r\n",
         {{":3:5: warning", "(above 2147483647"}}},
        {"two numbers too large",
         Program::Chains,
         "3 3 3\r\n3\r\nB1 A12345678901\r\nB2 A9876543210x\r\nB3 A0\r\n",
         {{":3:5: warning", "(above 2147483647, or $FFFFFFFF), so it reads as 0 (and 1 more like it)"}}},
        {"a number and a letter",
         Program::Chains,
         header + "B1 A12a\r\n",
         {{":3:5: warning", "'12a', is not a number, so"}}},
        {"a C number of 0",
         Program::Chains,
         header + "C0 B1\r\n",
         {{":3:2: warning", "is 0, outside 1 to 1000"}}},
        {"fewer lines",
         Program::Chains,
         "3 3 3\r\n3\r\nB1 A1\r\n",
         {{":4:1: warning", "ends before relation line 2 of 3"}}},
        {"more lines",
         Program::Chains,
         header + "B1 A1\r\nC1 B1\r\n",
         {{":4:1: warning", "the relation count is 1"}}},
        {"header over two lines",
         Program::Chains,
         "3 3\r\n3\r\n1\r\nB1 A1\r\n",
         {{":2:1: warning", "do not stand on one line"}}},
        {"a missing count",
         Program::Chains,
         "3 3 3\r\nB1 A1\r\n",
         {{":2:1: error", "'B1' is not a number, where chains reads the relation count"}}},
        {"a long line",
         Program::Chains,
         header + "B1 A" + std::string(300, '0') + "\r\n",
         {{":3:256: warning", "longer than 255"}}},
    };
    for (const Case& row : cases)
    {
        Expect(row);
    }
}

// members reads the file twice: the text that neither pass reads is what
// lies after the further of the two, and a token that both read is judged
// once.
TEST_F(CheckTest, ReportsMembersTwoPassesAsOne)
{
    struct Row
    {
        const char* name;
        std::string input;
        // Whole report lines, not a place and some words: the comparison is exact, so a token
        // reported once for each pass would fail the row.
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"the second pass reads a line that the first never reaches",
         "1\r\n2 2 1\r\n1\r\n",
         {":3:1: warning: item 1's line holds fewer than its 2 members: the rest are read from the lines "
          "after it"}},
        {"a kind beyond 16 bits",
         "1\r\n40000 0\r\n",
         {":2:1: warning: '40000' is beyond 16 bits: the kind of item 1 of 1 reads as -25536, its value "
          "modulo "
          "65536"}},
        {"a kind of 33 characters",
         "1\r\n" + std::string(32, '0') + "2 0\r\n",
         {":2:1: warning: '" + std::string(32, '0') +
          "2' has 33 characters, of which only the first 32 count: the kind of item 1 of 1 reads as 0"}},
        {"the lines after the further pass",
         "1\r\n2 1 1\r\n7\r\n",
         {":3:1: warning: this and the rest of the file are never read: the item count is 1"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Write(row.input);
        int count = 0;
        EXPECT_EQ(Check(Program::Members, folder, count), row.lines);
    }
}

// The file is read once, through one open, and the layer's reads of both
// passes get the same characters.
TEST_F(CheckTest, OpensTheFileOnce)
{
    // Static so that the lambda below can use it without a capture; only a lambda without captures
    // converts to the plain function pointer that the table holds.
    static int opens = 0;
    // The variable outlives the test, so it is set back for a run that repeats the test in one
    // process.
    opens = 0;
    // A copy of the whole table, to be put back after the check. The replacement calls
    // hostFileServices directly: going through platform would call itself again.
    const FileServices saved = platform;
    platform.openRead = [](const char* name, int& handle)
    {
        ++opens;
        return hostFileServices.openRead(name, handle);
    };
    // Two items, the first with item 2 as its one member: both passes have something to read, and
    // neither has anything to report.
    Write("2\r\n2 1 2\r\n1\r\n");
    int count = 0;
    const std::vector<std::string> lines = Check(Program::Members, folder, count);
    // Restored before the expectations, so that the tests after this one get the real services
    // whatever the result here.
    platform = saved;
    EXPECT_EQ(opens, 1);
    // The message is evaluated only when the expectation fails, that is when there is a first line
    // to show.
    EXPECT_TRUE(lines.empty()) << lines[0];
}

// A file cut short or failing while it is read is reported as such, and
// nothing of it is checked.
TEST_F(CheckTest, ReportsAFileThatChangesOrFailsWhileRead)
{
    // Static for the same reason as the counter above: the lambda that cuts the file may not
    // capture. It is set anew for each run, as each has its own folder.
    static fs::path cut;
    cut = folder / "input.txt";
    const FileServices saved = platform;
    struct Row
    {
        const char* name;
        int (*read)(int handle, unsigned char* buffer, int size, int& taken);
        const char* line;
    };
    const Row rows[] = {
        {"cut to 3 characters after the first read",
         [](int handle, unsigned char* buffer, int size, int& taken)
         {
             // Reads first and cuts afterwards, so the first call still delivers the characters of
             // the full file and the loss shows only later. Cutting again at further calls changes
             // nothing, as the length is 3 already.
             const int number = hostFileServices.read(handle, buffer, size, taken);
             fs::resize_file(cut, 3);
             return number;
         },
         ": error: the file changed while it was read: it held 3000000 characters when the check began, 3 "
         "when it ended"},
        {"a read that fails",
         [](int, unsigned char*, int, int& taken)
         {
             // Nothing was delivered, and the caller's variable has to say so, because this
             // function stands in for the whole read. The code returned below is the one that the
             // report shows as error 161.
             taken = 0;
             return static_cast<int>(ReadFault);
         },
         ": error: cannot be read: error 161"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Also gives the file its full length again after the first row has cut it to 3
        // characters.
        Write(std::string(3000000, '7'));
        platform.read = row.read;
        int count = 0;
        const std::vector<std::string> lines = Check(Program::ToRoman, folder, count);
        // Must come before the ASSERT, which leaves the test when it fails and would otherwise
        // leave the replaced read in place for the tests that follow.
        platform = saved;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(row.line, 0), 0u) << lines[0];
    }
}

// Missing files and folders are errors of their folder alone.
TEST_F(CheckTest, ReportsAFolderOrFileThatCannotBeRead)
{
    int count = 0;
    std::vector<std::string> lines = Check(Program::Chains, folder, count);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], ": error: cannot be opened: error 2, the file does not exist");
    // A folder under the file's name exists but can't be read as a file. Hosts may refuse it at
    // different steps and with different errors, so only the common start of the message is
    // compared.
    fs::create_directory(folder / "input.txt");
    lines = Check(Program::Chains, folder, count);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(": error: cannot be"), std::string::npos) << lines[0];
    // Here the folder itself is missing. The report must still name the path as given, which Check
    // verifies while it cuts off the prefix.
    lines = Check(Program::Chains, folder / "none", count);
    ASSERT_EQ(count, 1);
}

using CountBody = bool (*)(ControlCounts&, const unsigned char*, std::size_t, std::size_t, int);

// Counts the text in parts of the given size, each after the one before.
ControlCounts CountInParts(CountBody body, const std::vector<unsigned char>& text, std::size_t part)
{
    ControlCounts counts;
    // The length of the text stands for "no mark found", as no character has that offset; a body
    // overwrites it when it meets the mark.
    counts.firstMark = text.size();
    // No character comes before the text. -1 equals no byte value, so an LF at offset 0 counts as
    // bare.
    int previous = -1;
    for (std::size_t base = 0; base < text.size(); base += part)
    {
        const std::size_t count = std::min(part, text.size() - base);
        // Offsets in the counts are those of the whole text, which is why the body gets the base
        // of its part. A true result ends the count, so the parts after the mark aren't looked at.
        if (body(counts, text.data() + base, count, base, previous))
        {
            break;
        }
        // Carries the last character into the next part: with CR at the end of one part and LF at
        // the start of the next, the pair is still one line end and the LF isn't bare.
        previous = text[base + count - 1];
    }
    return counts;
}

// Every body, whole and in parts of every size up to 40, against the plain
// one whole, on texts that put each kind of character at every place of a
// 16- and 64-character step and at the end of the text.
TEST(CountControls, EveryBodyAndEveryPartingCountsAlike)
{
    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 generator(17);
    // The characters that are counted, and near misses: 27 is next to the mark's 26, and 255 is
    // the largest byte, which a signed comparison would take for a negative number. The draw below
    // uses % 8, so it must change with the number of entries.
    const unsigned char kinds[] = {'\n', '\r', 0, 26, 'x', 27, 255, ' '};
    std::vector<CountBody> bodies = {InputTextDetail::CountControlsPlain, InputTextDetail::CountControls};
    // The vector kernel's body, where this processor and build run it.
    if (CanRunKernel(Kernel::Sse2))
    {
        // Wrapped in a lambda without captures to get the signature of CountBody, with the kernel
        // fixed. It is added only where the kernel can run.
        bodies.push_back(
            [](ControlCounts& counts, const unsigned char* text, std::size_t count, std::size_t base,
               int previous) {
                return InputTextDetail::CountControlsWith(Kernel::Sse2, counts, text, count, base, previous);
            });
    }
    for (int round = 0; round < 600; ++round)
    {
        // Lengths 0 to 149, each four times in the 600 rounds, which covers the empty text and
        // ends on both sides of the 16- and 64-character steps.
        std::vector<unsigned char> text(static_cast<std::size_t>(round % 150));
        for (unsigned char& character : text)
        {
            // About one character in four is drawn from kinds; the others are plain letters, so
            // that stretches with nothing to count occur as well.
            character = generator() % 4 == 0 ? kinds[generator() % 8] : 'a';
        }
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        // A part longer than the text takes it in one call; the added 1 keeps the size above zero
        // for the empty text too.
        const ControlCounts plain = CountInParts(InputTextDetail::CountControlsPlain, text, text.size() + 1);
        for (const CountBody body : bodies)
        {
            // Runs through the sizes 1 to 40 and then 41, which the next line turns into the whole
            // text; the step of 1000 then ends the loop.
            for (std::size_t part = 1; part <= 41; part += part < 41 ? 1 : 1000)
            {
                const std::size_t size = part == 41 ? text.size() + 1 : part;
                const ControlCounts other = CountInParts(body, text, size);
                EXPECT_EQ(other.bareLineFeeds, plain.bareLineFeeds);
                EXPECT_EQ(other.firstBare, plain.firstBare);
                EXPECT_EQ(other.carriageReturns, plain.carriageReturns);
                EXPECT_EQ(other.doubleReturns, plain.doubleReturns);
                EXPECT_EQ(other.firstDouble, plain.firstDouble);
                EXPECT_EQ(other.nulCount, plain.nulCount);
                EXPECT_EQ(other.firstNul, plain.firstNul);
                EXPECT_EQ(other.firstMark, plain.firstMark);
            }
        }
    }
}

// The plain count itself, on a text small enough to count by eye.
TEST(CountControls, CountsLineEndsAndNulsBeforeTheMark)
{
    // The length is given because the text holds NULs. By offset: bare LFs at 1 and 11, CRs at 3,
    // 4 and 9, the double CR at 3, a NUL at 7 and the mark at 12. The LF at 13 and the NUL at 14
    // lie behind the mark and must not be counted.
    const std::string text = std::string("a\nb\r\r\nc\0d\r\n\n\x1A\n\0", 15);
    const ControlCounts counts = CountInParts(InputTextDetail::CountControlsPlain,
                                              std::vector<unsigned char>(text.begin(), text.end()), 100);
    EXPECT_EQ(counts.bareLineFeeds, 2u);
    EXPECT_EQ(counts.firstBare, 1u);
    EXPECT_EQ(counts.carriageReturns, 3u);
    EXPECT_EQ(counts.doubleReturns, 1u);
    EXPECT_EQ(counts.firstDouble, 3u);
    EXPECT_EQ(counts.nulCount, 1u);
    EXPECT_EQ(counts.firstNul, 7u);
    EXPECT_EQ(counts.firstMark, 12u);
}

} // namespace

// The fast body of the 16-bit judgement against the plain one, over number
// texts that the grammar takes: at the edges of 16 bits and of the grammar,
// signed, hexadecimal, and behind runs of zeros up to a relation line's 255
// characters, across the length where the fast body converts a copy.
TEST(Fits16, AgreesWithThePlainBody)
{
    const char* const values[] = {"0",     "1",     "9999",    "32767",      "32768",     "65535",
                                  "65536", "99999", "1000000", "2147483647", "$0",        "$7FFF",
                                  "$8000", "$FFFF", "$10000",  "$7fffffff",  "$FFFFFFFF", "$ffff"};
    const char* const signs[] = {"", "+", "-"};
    // Every run of zeros shifts the length of the token without changing its value, so each value
    // is judged at short, middle and long lengths.
    const std::size_t zeroRuns[] = {0, 1, 3, 4, 5, 12, 13, 14, 15, 16, 250};
    for (const char* value : values)
    {
        for (const char* sign : signs)
        {
            for (const std::size_t zeros : zeroRuns)
            {
                // The zeros have to go between the "$" and the digits, so the "$" is taken off
                // here and put back below: "-", 3 zeros and "$7FFF" give "-$0007FFF".
                const std::string digits = value[0] == '$' ? std::string(value + 1) : std::string(value);
                const std::string text =
                    sign + std::string(value[0] == '$' ? "$" : "") + std::string(zeros, '0') + digits;
                SCOPED_TRACE(text);
                const auto* token = reinterpret_cast<const unsigned char*>(text.data());
                EXPECT_EQ(ReaderDetail::Fits16(token, text.size()),
                          ReaderDetail::Fits16Plain(token, text.size()));
            }
        }
    }
    // The plain body itself, at the edges.
    const std::pair<const char*, bool> edges[] = {
        {"32767", true}, {"32768", false}, {"-32768", true},     {"-32769", false},
        {"$7FFF", true}, {"$8000", false}, {"000032768", false}, {"-0000032768", true}};
    // Agreement alone would also hold if both bodies were wrong in the same way, so the edges have
    // fixed answers: the range is -32768 to 32767, "$8000" is 32768 and doesn't fit, and leading
    // zeros change nothing.
    for (const auto& [text, fits] : edges)
    {
        SCOPED_TRACE(text);
        const auto* token = reinterpret_cast<const unsigned char*>(text);
        EXPECT_EQ(ReaderDetail::Fits16Plain(token, std::strlen(text)), fits);
        EXPECT_EQ(ReaderDetail::Fits16(token, std::strlen(text)), fits);
    }
}
