// batchprograms check: the input checker's command.
#include "batchprograms/check/Check.h"
#include "batchprograms/shared/Command.h"
#include "batchprograms/shared/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

// A macro rather than a constant, so that it joins the string literals beside it when compiled.
// Its line end is part of the text, and the tool's list of usages relies on it.
#define CHECK_USAGE "batchprograms check PROGRAM [--] [FOLDER...]\n"

std::string CheckHelp()
{
    return "usage: " CHECK_USAGE
           "Reads FOLDER/input.txt as PROGRAM reads it and reports each problem at its line and column.\n"
           "\n"
           "Reads input.txt of each FOLDER, or of the current folder when none is named, through the same\n"
           "layer and in the same order as PROGRAM (FOLDER/input.txt names FOLDER too), and asks whether\n"
           "output.txt can be created there. Reports each problem as\n"
           "FOLDER/input.txt:LINE:COLUMN: error|warning|note: what is wrong, then a fix where there is one.\n"
           "An error stops PROGRAM with a run-time error (output.txt that cannot be created too); a warning\n"
           "lets it run on something other than what the file plainly says; a note changes nothing in its\n"
           "result. PROGRAM is " +
           ProgramNames("or") +
           ". Writes no file.\n"
           "A FOLDER that starts with a dash follows --.\n" HELP_OPTION_ALONE
           "  0  nothing reported for any folder, or only notes\n"
           "  1  an error or a warning reported for a folder\n"
           "  2  a usage error\n";
}

int RunCheck(int count, char** arguments)
{
    // Only a starting value: nothing is checked unless ProgramNamed below accepts the first
    // argument.
    Program program = Program::Chains;
    // Tested before the program's name, so that a mistyped option is reported as an option and not
    // as an unknown program.
    if (count >= 1 && IsUnknownOption(arguments[0]))
    {
        return UsageError("check", "unknown option '" + std::string(arguments[0]) + "'",
                          "usage: " CHECK_USAGE);
    }
    if (count < 1 || !ProgramNamed(arguments[0], program))
    {
        return UsageError("check",
                          count < 1 ? "no program given"
                                    : "unknown program '" + std::string(arguments[0]) +
                                          "': the program is one of " + ProgramNames("and"),
                          "usage: " CHECK_USAGE);
    }
    // Notes change nothing in a result: only errors and warnings end 1.
    int holding = 0;
    // Called once for each folder and adds to the one tally, so a single folder with an error or a
    // warning decides the exit status of the whole run.
    const auto check = [&](const std::string& folder)
    {
        const Findings findings = CheckInput(program, folder);
        PrintFindings(folder, findings, stdout);
        holding += static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                                  [](const Finding& finding)
                                                  { return finding.weight != Weight::Note; }));
    };
    // A folder whose name starts with a dash follows --.
    int first = 1;
    if (first < count && std::string(arguments[first]) == "--")
    {
        ++first;
    }
    // All arguments are looked at before the first folder is checked, so a usage error comes
    // without findings printed ahead of it.
    for (int index = first; index < count; ++index)
    {
        // first is still 1 only when no "--" was given. After "check chains -- -x" it is 2, and
        // "-x" is taken as a folder.
        if (first == 1 && IsUnknownOption(arguments[index]))
        {
            return UsageError("check", "unknown option '" + std::string(arguments[index]) + "'",
                              "usage: " CHECK_USAGE);
        }
    }
    // Holds for "check chains" (1 and 1) and for "check chains --" (2 and 2) alike. The empty name
    // stands for the current folder.
    if (first == count)
    {
        check("");
    }
    for (int index = first; index < count; ++index)
    {
        check(CheckedFolder(arguments[index]));
    }
    std::fflush(stdout);
    return holding > 0 ? ExitFailed : 0;
}

} // namespace

const Command checkCommand = {"check", CHECK_USAGE,
                              "read input.txt as a program reads it and report each problem", CheckHelp,
                              RunCheck};
