/*
 * Turns the command line into one call of a command's run function. The table of commands feeds
 * the usage text, the command list of the help and the dispatch in main, so a command added to it
 * appears in all three. Main answers the tool's own help and version options first, then looks for
 * the command by name, and ends in a usage error when there is none. A command's return value
 * becomes the exit status.
 */
#include "batchprograms/shared/Command.h"
#include "batchprograms/shared/Diagnostics.h"
#include "common/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const Command* const commands[] = {&checkCommand, &explainCommand, &showCommand, &runCommand, &reportCommand};

// Every command's usage, then the tool's own.
std::string Usage()
{
    std::string usage;
    for (const Command* command : commands)
    {
        // The seven blanks are as wide as "usage: ", so later commands line up below the first. No
        // line end is added here: each usage text must bring its own, as CHECK_USAGE does.
        usage += usage.empty() ? "usage: " : "       ";
        usage += command->usage;
    }
    return usage + "       batchprograms COMMAND -h | --help | -V | --version\n"
                   "       batchprograms -h | --help | -V | --version\n";
}

const char help[] =
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit, after a command too\n"
    "\n"
    "Exit status:\n"
    "  0  nothing reported but notes, or the line explained\n"
    "  1  an error or a warning reported, a line that names no check or is no error line, or\n"
    "     a failure at run time, such as a file that cannot be read or written\n"
    "  2  a usage error\n"
    "\n"
    "See batchprograms COMMAND --help, and man batchprograms.\n";

// The tool's version, and every command's.
int Version()
{
    std::fputs("batchprograms (batchprograms) " BATCHPROGRAMS_VERSION "\n" BATCHPROGRAMS_LICENCE_LINES,
               stdout);
    return 0;
}

int ToolUsageError(const std::string& why)
{
    return UsageError("", why, Usage().c_str());
}

} // namespace

// Checks input files against a program's reading, runs a program in many
// folders, joins their reports, draws a run and explains run-time error
// lines.
int main(int argc, char** argv)
{
    if (argc == 2 && IsOption(argv[1], "-h", "--help"))
    {
        std::fputs(Usage().c_str(), stdout);
        std::fputs(
            "Checks the input files of the batch programs before a run, runs a program in many folders, "
            "joins\n"
            "the reports of runs, draws a run's picture and explains the error lines of a "
            "run.\n\nCommands:\n",
            stdout);
        for (const Command* command : commands)
        {
            std::printf("  %-8s %s\n", command->name, command->summary);
        }
        std::fputs(help, stdout);
        return 0;
    }
    if (argc == 2 && IsOption(argv[1], "-V", "--version"))
    {
        return Version();
    }
    if (argc < 2)
    {
        return ToolUsageError("no command given");
    }
    for (const Command* command : commands)
    {
        if (std::strcmp(argv[1], command->name) != 0)
        {
            continue;
        }
        // Taken only when the option stands alone after the command. With more arguments it goes
        // to the command's run like any other.
        if (argc == 3 && IsOption(argv[2], "-h", "--help"))
        {
            std::fputs(command->help().c_str(), stdout);
            return 0;
        }
        if (argc == 3 && IsOption(argv[2], "-V", "--version"))
        {
            return Version();
        }
        // The command gets what follows its name: for "batchprograms check chains a", argc is 4,
        // so count is 2 and arguments[0] is "chains".
        return command->run(argc - 2, argv + 2);
    }
    return ToolUsageError("unknown command '" + std::string(argv[1]) + "'");
}
