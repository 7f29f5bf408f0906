#include "batchprograms/Check.h"
#include "batchprograms/Explain.h"
#include "batchprograms/Run.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const char usage[] = "usage: batchprograms check PROGRAM [FOLDER...]\n"
                     "       batchprograms explain 'Runtime error NNN at SSSS:OOOO.'\n"
                     "       batchprograms run PROGRAM [OPTION...] FOLDER... | -\n"
                     "       batchprograms --help | --version\n";

const char help[] = "  check PROGRAM [FOLDER...]\n"
                    "      Reads FOLDER/input.txt (input.txt of the current folder when no folder\n"
                    "      is named) as PROGRAM reads it, and reports each problem as\n"
                    "      FOLDER/input.txt:LINE:COLUMN: error|warning: what is wrong, then a fix\n"
                    "      where there is one. PROGRAM is chains, rects, axisrects, toroman,\n"
                    "      fromroman or members. Writes no file.\n"
                    "  explain 'Runtime error NNN at SSSS:OOOO.'\n"
                    "      Says which program and statement failed, what the error means and\n"
                    "      what to do.\n"
                    "Exit status: 0 nothing reported, 1 a problem reported (a warning too) or a\n"
                    "line that names no check, 2 a usage error. See man batchprograms.\n";

int UsageError(const char* why)
{
    std::fprintf(stderr, "batchprograms: %s\n%s", why, usage);
    return 2;
}

} // namespace

// Checks input files against a program's reading and explains run-time
// error lines.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::fputs("batchprograms (batchprograms) " BATCHPROGRAMS_VERSION "\n"
                   "Licensed under the MIT licence.\n",
                   stdout);
        return 0;
    }
    if (argc < 2)
    {
        return UsageError("no command given");
    }
    const std::string command = argv[1];
    if (command == "explain")
    {
        if (argc != 3)
        {
            return UsageError("explain takes one error line");
        }
        return Explain(argv[2], stdout);
    }
    if (command == "run")
    {
        return RunCommand(argc - 1, argv + 1);
    }
    if (command != "check")
    {
        return UsageError(("unknown command '" + command + "'").c_str());
    }
    Program program = Program::Chains;
    if (argc < 3 || !ProgramNamed(argv[2], program))
    {
        return UsageError(argc < 3 ? "check needs a program"
                                   : "the program is one of chains, rects, axisrects, "
                                     "toroman, fromroman and members");
    }
    int problems = 0;
    if (argc == 3)
    {
        problems += CheckFolder(program, "", stdout);
    }
    for (int index = 3; index < argc; ++index)
    {
        problems += CheckFolder(program, argv[index], stdout);
    }
    std::fflush(stdout);
    return problems > 0 ? 1 : 0;
}
