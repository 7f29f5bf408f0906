// Starts a program as a Windows parent can, and ends with its exit code:
//
//   launch [-no-stdin] [-no-stdout] [-no-stderr] [-ignore-ctrl-c] [-new-group] PROGRAM
//
// -no-stdin, -no-stdout and -no-stderr start the program without that
// standard handle; -ignore-ctrl-c starts it with Ctrl-C disabled by
// SetConsoleCtrlHandler with no handler, which it inherits; -new-group starts
// it as a new process group, which disables Ctrl-C for it too. The other
// handles are this one's own, inherited. Exit code 99 with a line on standard
// error means the program could not be started.
#include <cstdio>
#include <cstring>
#include <windows.h>

namespace
{

constexpr int LaunchFailed = 99;

} // namespace

int main(int argc, char** argv)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    DWORD flags = 0;
    int argument = 1;
    for (; argument < argc - 1; ++argument)
    {
        const char* option = argv[argument];
        if (std::strcmp(option, "-no-stdin") == 0)
        {
            startup.hStdInput = nullptr;
        }
        else if (std::strcmp(option, "-no-stdout") == 0)
        {
            startup.hStdOutput = nullptr;
        }
        else if (std::strcmp(option, "-no-stderr") == 0)
        {
            startup.hStdError = nullptr;
        }
        else if (std::strcmp(option, "-ignore-ctrl-c") == 0)
        {
            SetConsoleCtrlHandler(nullptr, TRUE);
        }
        else if (std::strcmp(option, "-new-group") == 0)
        {
            flags |= CREATE_NEW_PROCESS_GROUP;
        }
        else
        {
            std::fprintf(stderr, "launch: unknown option %s\n", option);
            return LaunchFailed;
        }
    }
    if (argument != argc - 1)
    {
        std::fprintf(stderr, "launch: no program given\n");
        return LaunchFailed;
    }

    PROCESS_INFORMATION process;
    if (!CreateProcessA(argv[argument], nullptr, nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                        &process))
    {
        std::fprintf(stderr, "launch: cannot start %s: error %lu\n", argv[argument], GetLastError());
        return LaunchFailed;
    }
    DWORD code = LaunchFailed;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &code))
    {
        std::fprintf(stderr, "launch: lost %s: error %lu\n", argv[argument], GetLastError());
        return LaunchFailed;
    }
    return static_cast<int>(code);
}
