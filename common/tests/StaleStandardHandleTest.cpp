// A standard output handle that names nothing open, as a parent can pass one,
// must not lead the error line into a file that takes the same handle value.
#include "common/Platform.h"
#include "common/tests/ScratchFolder.h"

#include <cstdio>
#include <string>
#include <windows.h>

int main()
{
    const ScratchFolder folder("stale-standard-handle");
    const std::string path = (folder / "output.txt").string();
    const char* name = path.c_str();
    // A handle just closed is the value that the next file gets.
    const HANDLE freed =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(freed);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, freed);

    PrepareHost();
    const HANDLE file =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const char line[] = "Runtime error 002 at 0000:0000.\r\n";
    platform.writeStandardOutput(line, sizeof line - 1);
    const DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    DeleteFileA(name);

    int failed = 0;
    if (file != freed)
    {
        std::fprintf(stderr, "the file got handle %p, not the freed %p: the case is not provoked\n", file,
                     freed);
        failed = 1;
    }
    if (size != 0)
    {
        std::fprintf(stderr, "the error line went into the file that took the stale handle: %lu bytes\n",
                     size);
        failed = 1;
    }
    if (GetStdHandle(STD_ERROR_HANDLE) != error)
    {
        std::fprintf(stderr, "the open standard error handle was dropped\n");
        failed = 1;
    }
    return failed;
}
