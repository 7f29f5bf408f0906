#include "batchprograms/Check.h"
#include "batchprograms/Explain.h"
#include "batchprograms/Picture.h"
#include "batchprograms/Report.h"
#include "batchprograms/Run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Windows' command prompt quotes with double quotes only.
#ifdef _WIN32
#define QUOTE "\""
#else
#define QUOTE "'"
#endif

#define CHECK_USAGE "batchprograms check PROGRAM [FOLDER...]\n"
#define EXPLAIN_USAGE                                                                                        \
    "batchprograms explain " QUOTE "Runtime error NNN at SSSS:OOOO." QUOTE "\n"                              \
    "       batchprograms explain --list\n"
#define SHOW_USAGE "batchprograms show PROGRAM [FOLDER]\n"
#define RUN_USAGE                                                                                            \
    "batchprograms run PROGRAM [-j N] [--timeout SECONDS] [--check] [--report FILE [--resume]]\n"            \
    "                          [--shard K/N] [--progress | --no-progress] FOLDER... | [-0] -\n"
#define REPORT_USAGE "batchprograms report [--expect LIST] [--failed] [-0] REPORT...\n"

const char usage[] = "usage: " CHECK_USAGE "       " EXPLAIN_USAGE "       " SHOW_USAGE "       " RUN_USAGE
                     "       " REPORT_USAGE "       batchprograms COMMAND --help\n"
                     "       batchprograms -h | --help | -V | --version\n";

const char help[] =
    "Checks the input files of the batch programs before a run and explains their error lines after one.\n"
    "\n"
    "Commands:\n"
    "  check    read input.txt as a program reads it and report each problem\n"
    "  explain  say which check of which program an error line names, and what to do\n"
    "  show     write the picture of a folder's run as SVG on standard output\n"
    "  run      run a program in each of many folders, with a report and a resume\n"
    "  report   join the reports of runs, and list the folders to run again\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  nothing reported but notes, or the line explained\n"
    "  1  an error or a warning reported, or a line that names no check or is no error line\n"
    "  2  a usage error\n"
    "\n"
    "See batchprograms COMMAND --help, and man batchprograms.\n";

const char checkHelp[] =
    "usage: " CHECK_USAGE
    "Reads FOLDER/input.txt as PROGRAM reads it and reports each problem at its line and column.\n"
    "\n"
    "Reads input.txt of each FOLDER, or of the current folder when none is named, through the same\n"
    "layer and in the same order as PROGRAM (FOLDER/input.txt names FOLDER too), and asks whether\n"
    "output.txt can be created there. Reports each problem as\n"
    "FOLDER/input.txt:LINE:COLUMN: error|warning|note: what is wrong, then a fix where there is one.\n"
    "An error stops PROGRAM with a run-time error (output.txt that cannot be created too); a warning\n"
    "lets it run on something other than what the file plainly says; a note changes nothing in its\n"
    "result. PROGRAM is chains, rects, axisrects, toroman, fromroman or members. Writes no file.\n"
    "\n"
    "Options:\n"
    "  -h, --help  print this help and exit\n"
    "\n"
    "Exit status:\n"
    "  0  nothing reported for any folder, or only notes\n"
    "  1  an error or a warning reported for a folder\n"
    "  2  a usage error\n";

const char explainHelp[] =
    "usage: " EXPLAIN_USAGE "Says what a run-time error line of the programs means and what to do about it.\n"
    "\n"
    "Names the program, the check (source file and line) and the statement that failed, what the\n"
    "error number means there, the file it concerns and what to do. The quotes may be left out.\n"
    "A line of an earlier release is answered as that release's.\n"
    "\n"
    "Options:\n"
    "  -l, --list  print every check known, one a line: location, programs, file and line, statement\n"
    "  -h, --help  print this help and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the line explained, or the checks listed\n"
    "  1  no error line, or a line that names no check or one that cannot give its error number\n"
    "  2  a usage error\n";

const char showHelp[] =
    "usage: " SHOW_USAGE "Writes the picture of a run in FOLDER as SVG on standard output.\n"
    "\n"
    "Draws from input.txt of FOLDER, or of the current folder, read as PROGRAM reads it, and from the\n"
    "output.txt of its run; without output.txt it draws the input alone and says so on standard\n"
    "error. PROGRAM is chains, rects, axisrects or members. Writes no file.\n"
    "\n"
    "Options:\n"
    "  -h, --help  print this help and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the picture written\n"
    "  1  input.txt cannot be opened or read\n"
    "  2  a usage error\n";

const char runHelp[] =
    "usage: " RUN_USAGE "Runs PROGRAM in each FOLDER, at most N at once, and reports how each run ended.\n"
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
    "  --progress       draw the progress line (default: only when standard error is a terminal)\n"
    "  --no-progress    draw none\n"
    "  -0               with -: the folders are separated by NUL\n"
    "  -h, --help       print this help and exit\n"
    "\n"
    "Exit status:\n"
    "  0    every folder ok\n"
    "  1    a folder failed or was held\n"
    "  2    a usage error, or a list of lines that holds a NUL\n"
    "  130  stopped by an interrupt, 143 by SIGTERM, 129 by SIGHUP\n";

const char reportHelp[] =
    "usage: " REPORT_USAGE "Joins the reports of batchprograms run and says how the folders ended.\n"
    "\n"
    "Reads each REPORT in the order given; a folder's last line counts, a folder being the name\n"
    "as run was given it, byte for byte. The lines must be of one program: a line of another ends\n"
    "the command. Prints the summary that run prints: the folders ok, failed (by error number,\n"
    "with what it means) and held, and the first failed and held.\n"
    "\n"
    "Options:\n"
    "  --expect LIST  the folders that were to run, one a line as run reads them (- for\n"
    "                 standard input); those that no report holds count as not run\n"
    "  --failed       print instead each folder not ok, then each not run, one a line\n"
    "  -0             LIST is NUL-separated, and --failed ends each folder with NUL\n"
    "  -h, --help     print this help and exit\n"
    "\n"
    "Exit status:\n"
    "  0  every folder ok\n"
    "  1  a folder failed, held or not run, or a report that cannot be read\n"
    "  2  a usage error\n";

int UsageError(const char* why)
{
    std::fprintf(stderr, "batchprograms: %s\n%s", why, usage);
    return 2;
}

bool Is(const char* argument, const char* shortName, const char* longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

int RunExplain(int count, char** arguments)
{
    if (count == 1 && Is(arguments[0], "-h", "--help"))
    {
        std::fputs(explainHelp, stdout);
        return 0;
    }
    if (count == 1 && Is(arguments[0], "-l", "--list"))
    {
        ListChecks(stdout);
        return 0;
    }
    if (count == 0)
    {
        return UsageError("explain takes an error line");
    }
    // No error line starts with a dash.
    if (arguments[0][0] == '-')
    {
        return UsageError(("unknown option '" + std::string(arguments[0]) + "'").c_str());
    }
    // An unquoted line comes as several arguments.
    std::string line = arguments[0];
    for (int index = 1; index < count; ++index)
    {
        line += std::string(" ") + arguments[index];
    }
    return Explain(line, stdout);
}

int RunCheck(int count, char** arguments)
{
    if (count == 1 && Is(arguments[0], "-h", "--help"))
    {
        std::fputs(checkHelp, stdout);
        return 0;
    }
    Program program = Program::Chains;
    if (count < 1 || !ProgramNamed(arguments[0], program))
    {
        return UsageError(count < 1 ? "check needs a program"
                                    : "the program is one of chains, rects, axisrects, "
                                      "toroman, fromroman and members");
    }
    // Notes change nothing in a result: only errors and warnings end 1.
    int holding = 0;
    const auto check = [&](const std::string& folder)
    {
        const Findings findings = CheckInput(program, folder);
        PrintFindings(folder, findings, stdout);
        holding += static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                                  [](const Finding& finding)
                                                  { return finding.weight != Weight::Note; }));
    };
    if (count == 1)
    {
        check("");
    }
    for (int index = 1; index < count; ++index)
    {
        check(CheckedFolder(arguments[index]));
    }
    std::fflush(stdout);
    return holding > 0 ? 1 : 0;
}

} // namespace

// Checks input files against a program's reading and explains run-time
// error lines.
int main(int argc, char** argv)
{
    if (argc == 2 && Is(argv[1], "-h", "--help"))
    {
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return 0;
    }
    if (argc == 2 && Is(argv[1], "-V", "--version"))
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
        return RunExplain(argc - 2, argv + 2);
    }
    if (command == "run" && argc == 3 && Is(argv[2], "-h", "--help"))
    {
        std::fputs(runHelp, stdout);
        return 0;
    }
    if (command == "run")
    {
        return RunCommand(argc - 1, argv + 1);
    }
    if (command == "report" && argc == 3 && Is(argv[2], "-h", "--help"))
    {
        std::fputs(reportHelp, stdout);
        return 0;
    }
    if (command == "report")
    {
        return ReportCommand(argc - 1, argv + 1);
    }
    if (command == "show" && argc == 3 && Is(argv[2], "-h", "--help"))
    {
        std::fputs(showHelp, stdout);
        return 0;
    }
    if (command == "show")
    {
        return ShowCommand(argc - 2, argv + 2, stdout, stderr);
    }
    if (command == "check")
    {
        return RunCheck(argc - 2, argv + 2);
    }
    return UsageError(("unknown command '" + command + "'").c_str());
}
