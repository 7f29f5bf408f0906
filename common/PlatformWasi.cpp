// The file services of a WASI command. The C library of WASI gives the POSIX
// file calls over the host's capabilities, so this host follows the POSIX
// one, with WASI's failure reports. WASI has no signals: a keyboard break is
// the runtime's to handle, and under node it ends node without an error line.
#include "Platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct ErrorMapping
{
    int systemError;
    int number;
};

// How the host's failure reports map onto the layer's error numbers. A report
// not listed here is a device failure of the operation at hand. A name that
// leads outside the folders the runtime granted is refused, as a name the
// user may not open.
constexpr ErrorMapping errorMappings[] = {
    {ENOENT, FileNotFound},  {ENOTDIR, PathNotFound},  {ENAMETOOLONG, PathNotFound},
    {ELOOP, PathNotFound},   {EMFILE, NoFreeHandle},   {ENFILE, NoFreeHandle},
    {EACCES, AccessRefused}, {EPERM, AccessRefused},   {EISDIR, AccessRefused},
    {EROFS, AccessRefused},  {ETXTBSY, AccessRefused}, {ENOTCAPABLE, AccessRefused},
    {EBADF, InvalidHandle},  {ENOSPC, DiskFull},       {EDQUOT, DiskFull},
    {EFBIG, DiskFull},       {ENXIO, DriveNotReady},   {ENODEV, DriveNotReady},
};

// True when the name has a directory part that names an existing directory,
// or none at all.
bool DirectoryPartExists(const char* name)
{
    const char* lastSlash = std::strrchr(name, '/');
    if (lastSlash == nullptr || lastSlash == name)
    {
        return true;
    }
    char directory[PATH_MAX];
    const auto length = static_cast<size_t>(lastSlash - name);
    if (length >= sizeof directory)
    {
        return false;
    }
    std::memcpy(directory, name, length);
    directory[length] = '\0';
    struct stat status;
    return stat(directory, &status) == 0 && S_ISDIR(status.st_mode);
}

int HostOpenRead(const char* name, int& handle)
{
    handle = open(name, O_RDONLY);
    if (handle < 0)
    {
        const int number = MapHostError(errno, GeneralFailure);
        if (number == FileNotFound && !DirectoryPartExists(name))
        {
            return PathNotFound;
        }
        return number;
    }
    // A directory opens for reading on this host; it is refused here so that
    // the failure comes at the open, not at the first read.
    struct stat status;
    if (fstat(handle, &status) == 0 && S_ISDIR(status.st_mode))
    {
        close(handle);
        handle = -1;
        return AccessRefused;
    }
    return NoError;
}

int HostOpenWrite(const char* name, int& handle)
{
    handle = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (handle < 0)
    {
        const int number = MapHostError(errno, GeneralFailure);
        // Creating fails with "no such file" only when the directory is missing.
        return number == FileNotFound ? PathNotFound : number;
    }
    return NoError;
}

int HostRead(int handle, unsigned char* buffer, int size, int& taken)
{
    taken = 0;
    for (;;)
    {
        const ssize_t result = read(handle, buffer, static_cast<size_t>(size));
        if (result >= 0)
        {
            taken = static_cast<int>(result);
            return NoError;
        }
        if (errno != EINTR)
        {
            return MapHostError(errno, ReadFault);
        }
    }
}

int HostWrite(int handle, const unsigned char* buffer, int size, int& taken)
{
    taken = 0;
    while (taken < size)
    {
        const ssize_t result = write(handle, buffer + taken, static_cast<size_t>(size - taken));
        if (result > 0)
        {
            taken += static_cast<int>(result);
        }
        else if (result == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
        {
            // No room left: the caller sees the short count.
            return NoError;
        }
        else if (errno != EINTR)
        {
            return MapHostError(errno, WriteFault);
        }
    }
    return NoError;
}

int HostClose(int handle)
{
    if (close(handle) != 0 && errno != EINTR)
    {
        return MapHostError(errno, WriteFault);
    }
    return NoError;
}

void HostWriteStandardOutput(const char* text, int length)
{
    int written = 0;
    while (written < length)
    {
        const ssize_t result = write(STDOUT_FILENO, text + written, static_cast<size_t>(length - written));
        if (result > 0)
        {
            written += static_cast<int>(result);
        }
        else if (result < 0 && errno == EINTR)
        {
            continue;
        }
        else
        {
            return;
        }
    }
}

void HostExitProgram(int code)
{
    std::exit(code);
}

} // namespace

int MapHostError(int systemError, int deviceFault)
{
    for (const ErrorMapping& mapping : errorMappings)
    {
        if (mapping.systemError == systemError)
        {
            return mapping.number;
        }
    }
    return deviceFault;
}

constexpr FileServices hostFileServices = {
    HostOpenRead, HostOpenWrite, HostRead, HostWrite, HostClose, HostWriteStandardOutput, HostExitProgram,
};

constinit FileServices platform = hostFileServices;

// The runtime numbers the command's files itself and keeps 0, 1 and 2 for the
// standard streams, so no file the program opens can take their place; and
// with no signals there is no break to arrange.
void PrepareHost()
{
}
