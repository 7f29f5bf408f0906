#include "batchprograms/shared/Diagnostics.h"

void Diagnose(std::FILE* to, const char* command, const std::string& what, const std::string& why)
{
    std::string line = "batchprograms";
    if (command != nullptr && command[0] != '\0')
    {
        line.append(" ").append(command);
    }
    line.append(": ").append(what);
    if (!why.empty())
    {
        line.append(": ").append(why);
    }
    line += '\n';
    // Whole and at once: a reader of standard error waits for the line, and
    // the Windows C library holds a redirected stream's characters back.
    std::fputs(line.c_str(), to);
    std::fflush(to);
}

int UsageError(const char* command, const std::string& what, const char* usage, std::FILE* to)
{
    Diagnose(to, command, what);
    std::fputs(usage, to);
    return ExitUsage;
}

int Failure(const char* command, const std::string& what, const std::string& why)
{
    Diagnose(stderr, command, what, why);
    return ExitFailed;
}
