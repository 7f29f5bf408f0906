#include "common/Platform.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The host's file services on real files in a fresh directory.
class HostFileServicesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/platform-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }

    void TearDown() override
    {
        std::system(("rm -rf '" + directory + "'").c_str());
    }

    std::string Path(const char* name) const
    {
        return directory + "/" + name;
    }

    std::string directory;
};

TEST_F(HostFileServicesTest, OpenFailuresMapOntoTheFileServiceNumbers)
{
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    close(open(Path("plain").c_str(), O_CREAT | O_WRONLY, 0644));
    struct Case
    {
        bool forWriting;
        const char* name;
        int number;
    };
    const Case cases[] = {
        {false, "missing.txt", FileNotFound},
        {false, "no-such-folder/input.txt", PathNotFound},
        {false, "plain/input.txt", PathNotFound},
        {false, "folder", AccessRefused},
        {true, "no-such-folder/output.txt", PathNotFound},
        {true, "plain/output.txt", PathNotFound},
        {true, "folder", AccessRefused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int handle = -1;
        const std::string path = Path(c.name);
        const int number = c.forWriting ? hostFileServices.openWrite(path.c_str(), handle)
                                        : hostFileServices.openRead(path.c_str(), handle);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(HostFileServicesTest, WritesReadsAndEmptiesAnExistingFile)
{
    const std::string path = Path("file.txt");
    int handle = -1;
    ASSERT_EQ(hostFileServices.openWrite(path.c_str(), handle), NoError);
    int taken = 0;
    const unsigned char text[] = "0123456789";
    ASSERT_EQ(hostFileServices.write(handle, text, 10, taken), NoError);
    EXPECT_EQ(taken, 10);
    ASSERT_EQ(hostFileServices.close(handle), NoError);

    ASSERT_EQ(hostFileServices.openRead(path.c_str(), handle), NoError);
    unsigned char buffer[64];
    ASSERT_EQ(hostFileServices.read(handle, buffer, sizeof buffer, taken), NoError);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(taken)), "0123456789");
    ASSERT_EQ(hostFileServices.read(handle, buffer, sizeof buffer, taken), NoError);
    EXPECT_EQ(taken, 0);
    ASSERT_EQ(hostFileServices.close(handle), NoError);

    ASSERT_EQ(hostFileServices.openWrite(path.c_str(), handle), NoError);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(hostFileServices.close(handle), NoError);
}

TEST_F(HostFileServicesTest, AFullDeviceTakesFewerCharactersWithoutAnError)
{
    int handle = -1;
    ASSERT_EQ(hostFileServices.openWrite("/dev/full", handle), NoError);
    int taken = -1;
    const unsigned char block[128] = {};
    EXPECT_EQ(hostFileServices.write(handle, block, 128, taken), NoError);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(hostFileServices.close(handle), NoError);
}

// Ends the process with the number that opening the file gives when no file
// handle is left.
[[noreturn]] void OpenWithoutFreeHandle(const std::string& path)
{
    const rlimit none = {0, 0};
    setrlimit(RLIMIT_NOFILE, &none);
    int handle = -1;
    std::_Exit(hostFileServices.openRead(path.c_str(), handle));
}

TEST_F(HostFileServicesTest, NoFreeHandleGivesFour)
{
    const std::string path = Path("input.txt");
    close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
    EXPECT_EXIT(OpenWithoutFreeHandle(path), testing::ExitedWithCode(NoFreeHandle), "");
}

} // namespace
