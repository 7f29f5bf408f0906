// The checker's report of one folder as text, for the tests that read it.
#pragma once

#include "batchprograms/Check.h"

#include <cstdio>
#include <string>

// Checks the folder into a temporary file and gives what it printed, with
// the number of problems in count.
inline std::string ReportOf(Program program, const std::string& folder, int& count)
{
    std::FILE* out = std::tmpfile();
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
    return text;
}
