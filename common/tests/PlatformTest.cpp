/*
 * Runs the host's file services and start-up against the real system: files in a scratch folder,
 * Linux devices, and the process's own descriptors and signals. The file tests open a path, pass
 * the handle they get to the later calls, and compare the returned number and the count of
 * characters taken. What would spoil the test process itself, such as giving up its handles,
 * closing its standard descriptors or raising a break, runs in a child process whose exit code
 * carries the result back.
 */
#include "common/Platform.h"
#include "common/tests/ScratchFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The host's file services on real files in a folder of the test's own.
class HostFileServicesTest : public testing::Test
{
  protected:
    // Returns a string by value, so a pointer from c_str() on the result lasts only to the end of
    // the full expression that calls it; tests that need the path longer keep the string.
    std::string Path(const char* name) const
    {
        return (folder / name).string();
    }

    const ScratchFolder folder{"platform-test"};
};

TEST_F(HostFileServicesTest, OpenFailuresMapOntoTheFileServiceNumbers)
{
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    close(open(Path("plain").c_str(), O_CREAT | O_WRONLY, 0644));
    struct Case
    {
        bool forWriting;
        std::string path;
        int number;
    };
    // Names in the root folder too, where the folder part is the root alone.
    const std::string missing = "/batchprograms-platform-test-" + std::to_string(getpid());
    // Linux reports ENOENT both for a missing file and for a missing folder on the way to it, yet
    // the two need different numbers here, so the error number alone cannot decide. Linux also
    // lets a folder be opened for reading, which the service must still refuse at the open.
    const Case cases[] = {
        {false, Path("missing.txt"), FileNotFound},
        {false, Path("no-such-folder/input.txt"), PathNotFound},
        {false, Path("plain/input.txt"), PathNotFound},
        {false, Path("folder"), AccessRefused},
        {true, Path("no-such-folder/output.txt"), PathNotFound},
        {true, Path("plain/output.txt"), PathNotFound},
        {true, Path("folder"), AccessRefused},
        {false, missing + ".txt", FileNotFound},
        {false, missing + "/input.txt", PathNotFound},
        {true, missing + "/output.txt", PathNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        int handle = -1;
        const int number = c.forWriting ? hostFileServices.openWrite(c.path.c_str(), handle)
                                        : hostFileServices.openRead(c.path.c_str(), handle);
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
    // Ten characters, not sizeof text, which would also write the literal's closing zero.
    ASSERT_EQ(hostFileServices.write(handle, text, 10, taken), NoError);
    EXPECT_EQ(taken, 10);
    ASSERT_EQ(hostFileServices.close(handle), NoError);

    ASSERT_EQ(hostFileServices.openRead(path.c_str(), handle), NoError);
    unsigned char buffer[64];
    ASSERT_EQ(hostFileServices.read(handle, buffer, sizeof buffer, taken), NoError);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(taken)), "0123456789");
    // At the end of the file a read succeeds with nothing taken; the end is not an error.
    ASSERT_EQ(hostFileServices.read(handle, buffer, sizeof buffer, taken), NoError);
    EXPECT_EQ(taken, 0);
    ASSERT_EQ(hostFileServices.close(handle), NoError);

    // The size is taken while the file is open and before any write, so the open itself must have
    // emptied it.
    ASSERT_EQ(hostFileServices.openWrite(path.c_str(), handle), NoError);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(hostFileServices.close(handle), NoError);
}

TEST_F(HostFileServicesTest, AFullDeviceTakesFewerCharactersWithoutAnError)
{
    int handle = -1;
    // Linux fails each write to this device with ENOSPC. The service reports that as a short
    // count, which PassOnHeld then turns into DiskFull.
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
    // Descriptors already open stay open, but the next open fails with EMFILE. The hard limit
    // falls too, and an unprivileged process cannot raise it again, hence the child process.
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

TEST(MapHostError, GivesEachListedReportItsNumberAndAnyOtherTheDeviceFailure)
{
    struct Case
    {
        int systemError;
        int number;
    };
    // Every row of the host's table.
    const Case listed[] = {
        {ENOENT, FileNotFound},       {ENOTDIR, PathNotFound},  {ENAMETOOLONG, PathNotFound},
        {ELOOP, PathNotFound},        {EMFILE, NoFreeHandle},   {ENFILE, NoFreeHandle},
        {EACCES, AccessRefused},      {EPERM, AccessRefused},   {EISDIR, AccessRefused},
        {EROFS, AccessRefused},       {ETXTBSY, AccessRefused}, {EBADF, InvalidHandle},
        {ENOSPC, DiskFull},           {EDQUOT, DiskFull},       {EFBIG, DiskFull},
        {ENXIO, DriveNotReady},       {ENODEV, DriveNotReady},  {ENOMEDIUM, DriveNotReady},
        {EMEDIUMTYPE, DriveNotReady},
    };
    const int deviceFaults[] = {ReadFault, WriteFault, GeneralFailure};
    for (const Case& c : listed)
    {
        SCOPED_TRACE(c.systemError);
        // A listed error must win over whichever fallback the caller passes, so each row is tried
        // with all three.
        for (int deviceFault : deviceFaults)
        {
            EXPECT_EQ(MapHostError(c.systemError, deviceFault), c.number);
        }
    }
    // Even 0 gives the fallback, not NoError.
    const int unlisted[] = {EIO, EPIPE, EINVAL, EAGAIN, ENOMEM, EFAULT, EEXIST, 0};
    for (int systemError : unlisted)
    {
        SCOPED_TRACE(systemError);
        for (int deviceFault : deviceFaults)
        {
            EXPECT_EQ(MapHostError(systemError, deviceFault), deviceFault);
        }
    }
}

TEST_F(HostFileServicesTest, AReadThatTheSystemFailsIsAReadFault)
{
    // Address 0 of the process is never mapped, so reading it fails with EIO.
    int handle = -1;
    ASSERT_EQ(hostFileServices.openRead("/proc/self/mem", handle), NoError);
    unsigned char buffer[16];
    // Starts at -1 so that the 0 expected below shows that the failed read stored a count.
    int taken = -1;
    EXPECT_EQ(hostFileServices.read(handle, buffer, sizeof buffer, taken), ReadFault);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(hostFileServices.close(handle), NoError);
}

// Closes the standard descriptors in the mask (bit 0 for input, 1 for output,
// 2 for error), prepares the host, opens a file and ends the process with
// exit code 0 when each standard descriptor holds /dev/null and the file
// took a number above them, or with the number of what went wrong.
[[noreturn]] void PrepareWithClosedStandardDescriptors(int mask)
{
    // Mask 5, for example, closes descriptors 0 and 2 and leaves 1 open.
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        if ((mask & (1 << descriptor)) != 0)
        {
            close(descriptor);
        }
    }
    PrepareHost();
    struct stat null;
    if (stat("/dev/null", &null) != 0)
    {
        std::_Exit(10);
    }
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        struct stat status;
        const bool closed = (mask & (1 << descriptor)) != 0;
        // Codes 11 to 13 name a descriptor that is still closed, 14 to 16 one opened on something
        // other than the null device. A descriptor the mask left open may hold anything.
        if (fstat(descriptor, &status) != 0)
        {
            std::_Exit(11 + descriptor);
        }
        if (closed && status.st_rdev != null.st_rdev)
        {
            std::_Exit(14 + descriptor);
        }
    }
    int handle = -1;
    if (hostFileServices.openRead("/dev/null", handle) != NoError)
    {
        std::_Exit(17);
    }
    // The system gives out the lowest free number, so a handle of 0 to 2 would mean a gap was left
    // among the standard descriptors.
    std::_Exit(handle > 2 ? 0 : 18);
}

TEST(PrepareHost, OpensTheStandardDescriptorsThatTheCallerClosed)
{
    const char* const names[] = {"none",  "input",           "output",           "input and output",
                                 "error", "input and error", "output and error", "all three"};
    for (int mask = 0; mask < 8; ++mask)
    {
        SCOPED_TRACE(names[mask]);
        // The empty pattern accepts any error output; the masks with bit 2 close that stream, so
        // the exit code alone decides.
        EXPECT_EXIT(PrepareWithClosedStandardDescriptors(mask), testing::ExitedWithCode(0), "");
    }
}

// Prepares the host with the break's inherited disposition, raises a break
// and ends with exit code 0 if the break did not end the process.
[[noreturn]] void BreakWithInheritedDisposition(void (*inherited)(int))
{
    // Must come before PrepareHost, which is to find this disposition as if the caller had left
    // it.
    std::signal(SIGINT, inherited);
    PrepareHost();
    // Returns only if the signal is ignored or its handler returns, so the exit below is reached
    // just when the run survives the break.
    std::raise(SIGINT);
    std::_Exit(0);
}

TEST(PrepareHost, AKeyboardBreakEndsTheRunWith255AndNoLine)
{
    // ExitedWithCode needs a normal exit; death by the signal, the default action, would fail. The
    // pattern demands empty error output.
    EXPECT_EXIT(BreakWithInheritedDisposition(SIG_DFL), testing::ExitedWithCode(255), "^$");
}

TEST(PrepareHost, AKeyboardBreakThatTheCallerIgnoresStaysIgnored)
{
    EXPECT_EXIT(BreakWithInheritedDisposition(SIG_IGN), testing::ExitedWithCode(0), "^$");
}

} // namespace
