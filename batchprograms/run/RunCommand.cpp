// batchprograms run: the usage and help of the command, whose routine is
// Run.cpp's.
#include "batchprograms/run/Run.h"
#include "batchprograms/shared/Command.h"

#include <cstdio>

namespace
{

// A macro and not a constant, because RunHelp pastes it between string literals, which the
// compiler joins only when all of them are literals. It carries no "usage: " of its own, as
// RunHelp puts that in front, and it ends in a newline, so the text after it starts on a fresh
// line.
#define RUN_USAGE                                                                                            \
    "batchprograms run PROGRAM [-j N] [--timeout SECONDS] [--check] [--report FILE [--resume]]\n"            \
    "                          [--shard K/N] [--progress | --no-progress] FOLDER... | [-0] -\n"

std::string RunHelp()
{
    // An option is spelled out here as well as in RUN_USAGE, so a change to one needs the same
    // change in both. The numbers in this text, such as the 2 s before SIGKILL and the exit
    // statuses, are plain words that nothing here ties to the code that acts on them.
    return "usage: " RUN_USAGE
           "Runs PROGRAM in each FOLDER, at most N at once, and reports how each run ended.\n"
           "\n"
           "Starts the PROGRAM installed beside batchprograms directly in each folder, with no shell. The\n"
           "folders come as arguments, or one a line on standard input with -, NUL-separated with -0. A\n"
           "folder named twice runs once. A first interrupt starts no new run and lets the started ones\n"
           "finish; a second one, SIGTERM or SIGHUP ends the running ones too (SIGTERM to each one's\n"
           "process group, SIGKILL 2 s later) and reports them failed.\n"
           "\n"
           "Options:\n"
           "  -j, --jobs N     at most N runs at once (default: SLURM_CPUS_PER_TASK where it is set,\n"
           "                   else the processors this process may use)\n"
           "  --timeout SECONDS\n"
           "                   end a run that takes longer (SIGTERM, SIGKILL 2 s later): it fails\n"
           "  --check          check each folder as batchprograms check does before its run, and hold one\n"
           "                   with an error or a warning: not run, output.txt untouched, reported held\n"
           "  --report FILE    write one JSON line for each folder as it ends\n"
           "  --resume         with --report: leave out the folders whose last line in FILE for PROGRAM\n"
           "                   is ok, and append\n"
           "  --shard K/N      run only share K of N (0 <= K < N): the folders whose name's FNV-1a hash\n"
           "                   is K modulo N, so that N runs given one list in any order share it out\n"
           "  --progress       draw the progress line, cut to the terminal's width (default: only when\n"
           "                   standard error is a terminal)\n"
           "  --no-progress    draw none\n"
           "  -0               with -: the folders are separated by NUL\n"
           "  -h, --help       print this help and exit\n"
           "  -V, --version    print the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0    every folder ok\n"
           "  1    a folder failed or was held, or the program, the list or the report cannot be used\n"
           "  2    a usage error, or a list of lines that holds a NUL\n"
           "  130  stopped by an interrupt, 143 by SIGTERM, 129 by SIGHUP\n";
}

// Steps back one element, so arguments must point just past "run" in the same array. For "run
// PROGRAM -j 4 a", count is 4 and RunCommand gets 5 with argv[0] "run".
int RunRun(int count, char** arguments)
{
    // Run.cpp reads the command line from "run" on.
    return RunCommand(count + 1, arguments - 1);
}

} // namespace

// The values are matched to the members of Command by position, so their order must follow its
// declaration. RunHelp goes in as a function, and its text is built when it is called.
const Command runCommand = {
    "run", RUN_USAGE, "run a program in each of many folders, with a report and a resume", RunHelp, RunRun};
