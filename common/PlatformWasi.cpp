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
