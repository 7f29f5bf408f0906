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
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// WASI knows no programs started from this one and no terminals.
constexpr int HostOpenFlags = 0;

#include "common/PlatformPosixCalls.inc"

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

} // namespace

int MapHostError(int systemError, int deviceFault)
{
    return FindMapping(errorMappings, systemError, deviceFault);
}

// The name is followed part by part, each symbolic link on the way replaced
// by its target, until a target is absolute or the name ends; then the
// runtime says whether the name climbs out of the folder. A name that loops
// is left to the open, which reports the loop.
bool LeadsOutsideGrant(const char* name)
{
    constexpr int MostLinks = 40;
    std::string reached = name[0] == '/' ? "/" : "";
    std::string rest = name;
    int links = 0;
    for (;;)
    {
        const std::size_t start = rest.find_first_not_of('/');
        if (start == std::string::npos)
        {
            struct stat status;
            return stat(name, &status) != 0 && errno == ENOTCAPABLE;
        }
        const std::size_t end = rest.find('/', start);
        const std::string part = rest.substr(start, end - start);
        rest.erase(0, end == std::string::npos ? rest.size() : end);
        const std::string path =
            reached.empty() || reached.back() == '/' ? reached + part : reached + "/" + part;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof target))
        {
            // Not a link, or none that can be read: the open decides.
            reached = path;
        }
        else if (target[0] == '/')
        {
            return true;
        }
        else if (++links > MostLinks)
        {
            return false;
        }
        else
        {
            // A relative target continues from the link's folder.
            rest = std::string(target, static_cast<std::size_t>(length)) + rest;
        }
    }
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
