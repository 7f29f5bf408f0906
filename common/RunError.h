// The one pending error of a run, and the only way a run ends early: the
// operations record a failure here, CheckIO turns it into ErrorExit.
#pragma once

#include <cstdint>

// Error numbers of the layer, in the numbering of the DOS file services.
enum ErrorNumber : int
{
    NoError = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    NoFreeHandle = 4,
    AccessRefused = 5,
    InvalidHandle = 6,
    DiskFull = 101,
    FileNotOpen = 103,
    NotOpenForInput = 104,
    NotOpenForOutput = 105,
    InvalidNumber = 106,
    // A device failure is DeviceFailure plus the device's error code.
    DeviceFailure = 150,
    DiskWriteProtected = 150,
    DriveNotReady = 152,
    DataError = 154,
    WriteFault = 160,
    ReadFault = 161,
    GeneralFailure = 162,
};

namespace TextFileDetail
{

// The one pending error number of the program; 0 while there is none.
extern int pendingError;

// Only the first failure counts.
inline void SetError(int number)
{
    if (pendingError == 0)
    {
        pendingError = number;
    }
}

[[noreturn]] void ExitWithPendingError(const char* file, int line);

} // namespace TextFileDetail

// Refuses a value the program has read, as error 106, the layer's number for
// a value that is not a valid number; the next CheckIO ends the run.
void RefuseInput();

// Ends the run through ErrorExit when an error is pending, with the location
// of this call in the error line.
// The defaults name the file and line of the call; they are compiler
// built-ins because not every supported compiler has std::source_location.
inline void CheckIO(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (TextFileDetail::pendingError != 0)
    {
        TextFileDetail::ExitWithPendingError(file, line);
    }
}

// The number of a source file in an error line's location: from its name
// without the directory, so that it does not depend on where the tree was
// built.
std::uint16_t SourceNumber(const char* path);

// Writes "Runtime error NNN at SSSS:OOOO." and CR LF to standard output and
// ends the program with exit code number.
[[noreturn]] void ErrorExit(int number, const char* file = __builtin_FILE(), int line = __builtin_LINE());
