// The checker's report of one folder as text, for the tests that read it.
#pragma once

#include "batchprograms/check/Check.h"

#include <cstdio>
#include <filesystem>
#include <string>
#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

inline int ProcessId()
{
#if defined(_WIN32)
    return _getpid();
#else
    return getpid();
#endif
}

// Checks the folder into a file of this process alone and gives what it
// printed, with the number of problems in count. Not std::tmpfile: on
// Windows it takes names in one folder that processes started together
// share, and gives no file to all but one of them.
inline std::string ReportOf(Program program, const std::string& folder, int& count)
{
    const std::filesystem::path name =
        std::filesystem::temp_directory_path() / ("check-report-" + std::to_string(ProcessId()) + ".txt");
    std::FILE* out = std::fopen(name.string().c_str(), "w+b");
    if (out == nullptr)
    {
        count = -1;
        return "the report file " + name.string() + " cannot be created\n";
    }
    count = CheckFolder(program, folder, out);
    std::string text;
    std::rewind(out);
    char block[4096];
    std::size_t taken = 0;
    while ((taken = std::fread(block, 1, sizeof block, out)) > 0)
    {
        text.append(block, taken);
    }
    std::fclose(out);
    std::filesystem::remove(name);
    return text;
}
