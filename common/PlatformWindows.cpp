// The file services of a Windows console. Its file calls report the DOS
// failure numbers themselves, so most of them pass through unchanged.
#include "Platform.h"

#include <cstdlib>
#include <windows.h>

namespace
{

// The DOS numbers of the device failures, write-protected disk (19) to
// general failure (31), are the device's error code plus 19.
constexpr DWORD FirstDeviceFailure = ERROR_WRITE_PROTECT;
constexpr DWORD LastDeviceFailure = ERROR_GEN_FAILURE;
// Beyond this the numbers are not those of the DOS file services.
constexpr DWORD LastDosNumber = 88;

int MapError(DWORD systemError, int otherwise)
{
    if (systemError == ERROR_HANDLE_DISK_FULL || systemError == ERROR_DISK_FULL)
    {
        return DiskFull;
    }
    if (systemError >= FirstDeviceFailure && systemError <= LastDeviceFailure)
    {
        return DeviceFailure + static_cast<int>(systemError - FirstDeviceFailure);
    }
    if (systemError == ERROR_INVALID_NAME || systemError == ERROR_DIRECTORY ||
        systemError == ERROR_BAD_PATHNAME)
    {
        return PathNotFound;
    }
    if (systemError >= 1 && systemError <= LastDosNumber)
    {
        return static_cast<int>(systemError);
    }
    return otherwise;
}

// Kernel handles keep their meaning in 32 bits, so they fit the seam's int.
int ToHandle(HANDLE handle)
{
    return static_cast<int>(HandleToLong(handle));
}

HANDLE FromHandle(int handle)
{
    return LongToHandle(handle);
}

int Open(const char* name, DWORD access, DWORD disposition, int& handle)
{
    // A directory fails here with access refused, as on DOS.
    const HANDLE file = CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        handle = -1;
        return MapError(GetLastError(), GeneralFailure);
    }
    handle = ToHandle(file);
    return NoError;
}

int HostOpenRead(const char* name, int& handle)
{
    return Open(name, GENERIC_READ, OPEN_EXISTING, handle);
}

int HostOpenWrite(const char* name, int& handle)
{
    return Open(name, GENERIC_WRITE, CREATE_ALWAYS, handle);
}

int HostRead(int handle, unsigned char* buffer, int size, int& taken)
{
    DWORD count = 0;
    taken = 0;
    if (!ReadFile(FromHandle(handle), buffer, static_cast<DWORD>(size), &count, nullptr))
    {
        // A pipe whose writer has gone has simply ended.
        if (GetLastError() == ERROR_BROKEN_PIPE)
        {
            return NoError;
        }
        return MapError(GetLastError(), ReadFault);
    }
    taken = static_cast<int>(count);
    return NoError;
}

int HostWrite(int handle, const unsigned char* buffer, int size, int& taken)
{
    taken = 0;
    while (taken < size)
    {
        DWORD count = 0;
        if (!WriteFile(FromHandle(handle), buffer + taken, static_cast<DWORD>(size - taken), &count, nullptr))
        {
            const int number = MapError(GetLastError(), WriteFault);
            // No room left: the caller sees the short count.
            return number == DiskFull ? NoError : number;
        }
        if (count == 0)
        {
            return NoError;
        }
        taken += static_cast<int>(count);
    }
    return NoError;
}

int HostClose(int handle)
{
    if (!CloseHandle(FromHandle(handle)))
    {
        return MapError(GetLastError(), WriteFault);
    }
    return NoError;
}

// Straight to the handle, bypassing the C runtime, so no CR is added.
void HostWriteStandardOutput(const char* text, int length)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD count = 0;
    while (length > 0 && WriteFile(output, text, static_cast<DWORD>(length), &count, nullptr) && count > 0)
    {
        text += count;
        length -= static_cast<int>(count);
    }
}

void HostExitProgram(int code)
{
    std::exit(code);
}

// A standard handle that names nothing open, a value its parent passed
// without the handle, could be taken by the first file opened, and the error
// line would land in that file. Dropped, it leaves no standard output: the
// line is lost and the exit code still carries the number.
void DropStaleStandardHandle(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
    {
        return;
    }
    SetLastError(NO_ERROR);
    if (GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE)
    {
        SetStdHandle(which, nullptr);
    }
}

// A Ctrl-C that the parent disabled for this process (by SetConsoleCtrlHandler
// with no handler, or with a new process group) stays ignored: the system then
// calls no handler for it, so this one needs no check of its own.
BOOL WINAPI OnKeyboardBreak(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
    {
        ExitProcess(255);
    }
    return FALSE;
}

} // namespace

constexpr FileServices hostFileServices = {
    HostOpenRead, HostOpenWrite, HostRead, HostWrite, HostClose, HostWriteStandardOutput, HostExitProgram,
};

constinit FileServices platform = hostFileServices;

// Every folder that the user may enter is the program's too.
bool LeadsOutsideGrant(const char*)
{
    return false;
}

void PrepareHost()
{
    DropStaleStandardHandle(STD_INPUT_HANDLE);
    DropStaleStandardHandle(STD_OUTPUT_HANDLE);
    DropStaleStandardHandle(STD_ERROR_HANDLE);
    SetConsoleCtrlHandler(OnKeyboardBreak, TRUE);
    // A device failure fails the operation at once instead of asking the user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}
