#include "Platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// No file of the program passes to a program it could start, nor becomes its
// terminal.
constexpr int HostOpenFlags = O_CLOEXEC | O_NOCTTY;

#include "common/PlatformPosixCalls.inc"

// How the host's failure reports map onto the layer's error numbers. A report
// not listed here is a device failure of the operation at hand.
constexpr ErrorMapping errorMappings[] = {
    {ENOENT, FileNotFound},       {ENOTDIR, PathNotFound},  {ENAMETOOLONG, PathNotFound},
    {ELOOP, PathNotFound},        {EMFILE, NoFreeHandle},   {ENFILE, NoFreeHandle},
    {EACCES, AccessRefused},      {EPERM, AccessRefused},   {EISDIR, AccessRefused},
    {EROFS, AccessRefused},       {ETXTBSY, AccessRefused}, {EBADF, InvalidHandle},
    {ENOSPC, DiskFull},           {EDQUOT, DiskFull},       {EFBIG, DiskFull},
    {ENXIO, DriveNotReady},       {ENODEV, DriveNotReady},  {ENOMEDIUM, DriveNotReady},
    {EMEDIUMTYPE, DriveNotReady},
};

extern "C" void OnKeyboardBreak(int)
{
    _exit(255);
}

// Gives the standard descriptor a harmless file when the caller left it
// closed, so that no file the program opens can take its number.
void OpenStandardDescriptor(int descriptor)
{
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
    {
        return;
    }
    // The lowest free descriptor is this one, since the lower ones are open.
    // Where no /dev/null exists the root directory holds the place, and
    // reads and writes of it fail.
    if (open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY) < 0)
    {
        open("/", O_PATH);
    }
}

} // namespace

int MapHostError(int systemError, int deviceFault)
{
    return FindMapping(errorMappings, systemError, deviceFault);
}

// Every folder that the user may enter is the program's too.
bool LeadsOutsideGrant(const char*)
{
    return false;
}

constexpr FileServices hostFileServices = {
    HostOpenRead, HostOpenWrite, HostRead, HostWrite, HostClose, HostWriteStandardOutput, HostExitProgram,
};

constinit FileServices platform = hostFileServices;

void PrepareHost()
{
    OpenStandardDescriptor(STDIN_FILENO);
    OpenStandardDescriptor(STDOUT_FILENO);
    OpenStandardDescriptor(STDERR_FILENO);
    // A break that the caller ignores, as a script does for a job in the
    // background, stays ignored.
    struct sigaction inherited;
    if (sigaction(SIGINT, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_IGN)
    {
        struct sigaction onBreak;
        std::memset(&onBreak, 0, sizeof onBreak);
        onBreak.sa_handler = OnKeyboardBreak;
        sigemptyset(&onBreak.sa_mask);
        sigaction(SIGINT, &onBreak, nullptr);
    }
    // A write to a pipe whose reader is gone, or past the file size limit,
    // fails as a write instead of ending the program without its error line.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}
