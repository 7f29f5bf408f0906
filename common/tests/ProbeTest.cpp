/*
 * Checks the offset that ReadOffset reports and the reading and clearing of the pending error, on
 * real files in a scratch folder. The first test runs a table of reading steps on one open file,
 * so each row starts where the row before it stopped and the order of the rows matters. Both tests
 * share one file object, and an error left pending would carry over from one to the other.
 */
#include "common/Probe.h"
#include "common/tests/ScratchFolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

TextFile file;

enum class Step
{
    ReadInt,
    SkipLine,
    ReadRestCopy,
    ReadRestView,
    Reopen,
};

struct Case
{
    // The offset is the one expected after the step, counted from the start of the file.
    const char* name;
    Step step;
    long long offset;
};

// The offset counts what each operation consumed, across the 64 KiB blocks
// and back to 0 at a second open.
TEST(ReadOffset, CountsConsumedCharactersAcrossBlocksAndReopens)
{
    // The long second line puts the third line across the end of the first
    // read block.
    const std::string filler(ReadBlockSize - 14, 'x');
    const std::string content = "  12 345\r\n" + filler + "\r\nAB 77\rCD\r\ntail";
    // This comes to ReadBlockSize - 2: AB are the last two characters of the first block, and the
    // blank and 77 begin the second.
    const long long third = 10 + static_cast<long long>(filler.size()) + 2;
    const ScratchFolder folder("probe-test");
    const std::filesystem::path path = folder / "input.txt";
    // Binary mode keeps each CR and LF as written, which the offsets rely on.
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);

    // The first token ends at 4, after two blanks and two digits; the second at 8, and its CR and
    // LF bring the offset to 10.
    const Case cases[] = {
        {"a token, its separator left", Step::ReadInt, 4},
        {"the second token", Step::ReadInt, 8},
        {"the line end with its LF", Step::SkipLine, 10},
        {"a copied line stops at 255", Step::ReadRestCopy, 10 + MaxStringLength},
        {"the rest of the long line", Step::SkipLine, third},
        {"a line across the block's end", Step::ReadRestView, third + 5},
        {"a CR alone", Step::SkipLine, third + 6},
        {"a line seen in place", Step::ReadRestView, third + 8},
        {"the last line end", Step::SkipLine, third + 10},
        {"the physical end", Step::ReadRestCopy, third + 14},
        {"a second open", Step::Reopen, 0},
        {"reading again", Step::ReadInt, 4},
    };
    OpenRead(file, path.string().c_str());
    ASSERT_EQ(PendingError(), 0);
    CountedString text;
    LineView line;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        switch (row.step)
        {
        case Step::ReadInt:
            ReadInt(file);
            break;
        case Step::SkipLine:
            SkipLine(file);
            break;
        case Step::ReadRestCopy:
            ReadRest(file, text);
            break;
        case Step::ReadRestView:
            ReadRest(file, line);
            break;
        case Step::Reopen:
            // The file is opened again without a CloseFile, and the row after it must reach 4 as
            // the first row did.
            OpenRead(file, path.string().c_str());
            break;
        }
        EXPECT_EQ(ReadOffset(file), row.offset);
        EXPECT_EQ(PendingError(), 0);
    }
    CloseFile(file);
}

// A checker runs many files in one process: the pending error can be read
// and cleared without ending the run.
TEST(PendingError, IsReadAndClearedWithoutEndingTheRun)
{
    const ScratchFolder folder("probe-test");
    const std::filesystem::path path = folder / "input.txt";
    // Nothing has created input.txt in this folder, so the open fails and leaves 2 pending.
    OpenRead(file, path.string().c_str());
    EXPECT_EQ(PendingError(), 2);
    // Cleared first, so that the 106 below can come only from RefuseInput.
    ClearPendingError();
    EXPECT_EQ(PendingError(), 0);
    RefuseInput();
    EXPECT_EQ(PendingError(), 106);
    ClearPendingError();
}

} // namespace
