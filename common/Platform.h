// The seam between the text-file layer and the operating system. Every call
// that reaches the system goes through the table `platform`; a test swaps one
// entry to make that call fail.
#pragma once

#include "common/RunError.h"

// Each entry gives 0 on success or the error number of the failure.
struct FileServices
{
    // Opens an existing file for reading at its first character.
    int (*openRead)(const char* name, int& handle);
    // Creates a file, or empties an existing one, for writing.
    int (*openWrite)(const char* name, int& handle);
    // Reads up to size bytes; taken is 0 only at the physical end of the file.
    int (*read)(int handle, unsigned char* buffer, int size, int& taken);
    // Writes up to size bytes; taken falls short of size when the file system
    // has no room left, which is no error at this level.
    int (*write)(int handle, const unsigned char* buffer, int size, int& taken);
    int (*close)(int handle);
    // Writes the bytes to standard output unbuffered, ignoring failures: it is
    // used only on the way out.
    void (*writeStandardOutput)(const char* text, int length);
    // Ends the process with the exit code; it does not return.
    void (*exitProgram)(int code);
};

extern FileServices platform;

// The calls of the host system, the defaults of `platform`.
extern const FileServices hostFileServices;

// Makes sure the standard input, output and error are open, so that no file
// of the program takes their place; makes a keyboard break end the program at
// once with exit code 255, unless the caller has the break ignored; and makes
// device failures fail the operation instead of stopping the program.
void PrepareHost();

// Whether the host refuses the name because it leads outside the folders that
// it grants the program. Only a WASI host grants folders: there a symbolic
// link whose target is an absolute name leads outside, as its runtime would
// look for that name inside the granted folder, not where the link points.
// Opening such a name fails with AccessRefused; the checker asks before a run.
bool LeadsOutsideGrant(const char* name);

// The error number of a failure that the host reports as systemError, by the
// host's mapping table; a report the table does not list gives deviceFault,
// the device failure of the operation at hand.
int MapHostError(int systemError, int deviceFault);
