/*
 * Pins down the progress line that ProgressText builds from a ProgressState and a column count:
 * first its wording and when it adds a time left, then how it is cut to a terminal's width. Both
 * tests walk a table of cases.
 */
#include "batchprograms/run/Progress.h"

#include <gtest/gtest.h>

namespace
{

TEST(Progress, SaysTheTimeLeftOnlyWhenItMeansSomething)
{
    struct Case
    {
        const char* what;
        // In order: done, total, failed, held, seconds run. A total of -1 means the count is not
        // known yet, so "of N" is left out.
        ProgressState state;
        const char* text;
    };
    // The 3010 row has run long enough, but its 3 left at 301 a second take about 0.01 s, so no
    // time is given.
    const Case cases[] = {
        {"a list still read", {10, -1, 0, 0, 5}, "10 done, 0 failed, 0 held, 2 a second"},
        {"3 to go at 301 a second", {301, 304, 2, 1, 1}, "301 of 304 done, 2 failed, 1 held, 301 a second"},
        {"3 to go after a long run",
         {3010, 3013, 0, 0, 10},
         "3010 of 3013 done, 0 failed, 0 held, 301 a second"},
        {"a first second fast",
         {1000, 100000, 0, 0, 1},
         "1000 of 100000 done, 0 failed, 0 held, 1000 a second"},
        {"just before enough time", {29, 100, 0, 0, 2.9}, "29 of 100 done, 0 failed, 0 held, 10 a second"},
        {"enough time", {30, 100, 0, 0, 3}, "30 of 100 done, 0 failed, 0 held, 10 a second, 8 s left"},
        {"two seconds left", {60, 80, 0, 0, 6}, "60 of 80 done, 0 failed, 0 held, 10 a second, 2 s left"},
        {"nothing done yet", {0, 80, 0, 0, 6}, "0 of 80 done, 0 failed, 0 held, 0 a second"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        // Zero columns means no cut.
        EXPECT_EQ(ProgressText(row.state, 0), row.text);
    }
}

TEST(Progress, LeavesTheTerminalsLastColumnFree)
{
    const ProgressState state = {1234, 5678, 12, 3, 10};
    const std::string whole = ProgressText(state, 0);
    // 4444 left at 123.4 a second is 36.01 s, given as 37. Stops here on a mismatch, since the
    // lengths below derive from this text.
    ASSERT_EQ(whole, "1234 of 5678 done, 12 failed, 3 held, 123 a second, 37 s left");
    struct Case
    {
        std::size_t columns;
        std::size_t length;
    };
    // The text has 61 characters: 61 columns drop its last one, 62 hold it whole.
    const Case cases[] = {{40, 39},
                          {1, 0},
                          {2, 1},
                          {whole.size(), whole.size() - 1},
                          {whole.size() + 1, whole.size()},
                          {200, whole.size()}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.columns);
        const std::string text = ProgressText(state, row.columns);
        EXPECT_EQ(text, whole.substr(0, row.length));
    }
}

} // namespace
