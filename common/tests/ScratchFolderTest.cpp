#include "common/tests/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

// Folders alive at once in one process are apart, and each goes with what it
// holds, a subfolder included, when its test is done with it.
TEST(ScratchFolder, GivesEachItsOwnFolderAndRemovesItWithItsFiles)
{
    std::filesystem::path first;
    std::filesystem::path second;
    {
        const ScratchFolder one("scratch-test");
        const ScratchFolder two("scratch-test");
        first = one.Path();
        second = two.Path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(std::filesystem::is_directory(first));
        EXPECT_TRUE(std::filesystem::is_directory(second));
        EXPECT_TRUE(std::filesystem::is_empty(first));
        std::filesystem::create_directory(one / "inner");
        std::ofstream(one / "inner" / "input.txt") << "1\r\n";
        std::ofstream(two / "input.txt") << "2\r\n";
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
}

} // namespace
