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
    std::fputs(line.c_str(), to);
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
