// batchprograms show: the picture's command.
#include "batchprograms/shared/Command.h"
#include "batchprograms/shared/Diagnostics.h"
#include "batchprograms/show/Picture.h"

#include <cstdio>
#include <string>

namespace
{

// A macro, not a string constant, so that it joins the literals beside it at compile time: in the
// help, in the usage errors and in the command's row.
#define SHOW_USAGE "batchprograms show PROGRAM [[--] FOLDER]\n"

std::string ShowHelp()
{
    return "usage: " SHOW_USAGE "Writes the picture of a run in FOLDER as SVG on standard output.\n"
           "\n"
           "Draws from input.txt of FOLDER, or of the current folder, read as PROGRAM reads it, and from "
           "the\n"
           "output.txt of its run; without output.txt it draws the input alone and says so on standard\n"
           "error. PROGRAM is " +
           ProgramNames("or", true) +
           ". Writes no file.\n"
           "A FOLDER that starts with a dash follows --.\n" HELP_OPTION_ALONE "  0  the picture written\n"
           "  1  input.txt cannot be opened or read\n"
           "  2  a usage error\n";
}

// Takes the words after the command's name: the program first, then the folder, with or without --
// before it.
int RunShow(int count, char** arguments)
{
    // A folder whose name starts with a dash follows --.
    const bool optionsEnded = count == 3 && std::string(arguments[1]) == "--";
    // After -- only the program's name is checked, so in "PROGRAM -- -runs" the folder -runs is
    // not taken for an option.
    for (int index = 0; index < (optionsEnded ? 1 : count); ++index)
    {
        if (IsUnknownOption(arguments[index]))
        {
            return UsageError("show", "unknown option '" + std::string(arguments[index]) + "'",
                              "usage: " SHOW_USAGE);
        }
    }
    if (optionsEnded)
    {
        // Moves the folder over the --, so that both forms look the same below: three words become
        // two.
        count = 2;
        arguments[1] = arguments[2];
    }
    Program program = Program::Chains;
    // The count is tested first, so arguments[0] is read only when there is one. Three words
    // without -- as the second still count three here and are refused.
    if (count < 1 || count > 2 || !ProgramNamed(arguments[0], program))
    {
        return UsageError("show",
                          "takes a program, one of " + ProgramNames("and", true) + ", and at most one folder",
                          "usage: " SHOW_USAGE);
    }
    if (!HasPicture(program))
    {
        return UsageError("show",
                          std::string(arguments[0]) + " has no picture: its output is one number or numeral",
                          "usage: " SHOW_USAGE);
    }
    // An empty name stands for the current folder.
    const int status = ShowFolder(program, count == 2 ? arguments[1] : "", stdout, stderr);
    std::fflush(stdout);
    return status;
}

} // namespace

const Command showCommand = {
    "show", SHOW_USAGE, "write the picture of a folder's run as SVG on standard output", ShowHelp, RunShow};
