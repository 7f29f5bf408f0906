// Starts the command of its arguments with the reading end of a CreatePipe
// pipe as its standard input, writes into the pipe what comes on its own
// standard input, closes it, and ends with the command's exit code: a list
// that ends as a Windows pipe ends, which the pipes of a shell under Wine do
// not show.
#include <string>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        return 125;
    }
    std::string commandLine;
    for (int index = 1; index < argc; ++index)
    {
        commandLine += (index > 1 ? " \"" : "\"") + std::string(argv[index]) + "\"";
    }
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, &inherited, 0) || !SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0))
    {
        return 125;
    }
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = reader;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started))
    {
        return 126;
    }
    CloseHandle(reader);
    char block[4096];
    DWORD taken = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), block, sizeof block, &taken, nullptr) && taken > 0)
    {
        DWORD written = 0;
        if (!WriteFile(writer, block, taken, &written, nullptr) || written != taken)
        {
            return 125;
        }
    }
    // The list's end, as the command must see it.
    CloseHandle(writer);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD exitCode = 125;
    GetExitCodeProcess(started.hProcess, &exitCode);
    return static_cast<int>(exitCode);
}
