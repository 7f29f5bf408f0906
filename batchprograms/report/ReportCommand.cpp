// batchprograms report: the usage and help of the command, whose routine is
// Report.cpp's.
#include "batchprograms/report/Report.h"
#include "batchprograms/shared/Command.h"

#include <string>

namespace
{

// A macro, because only literals join at compile time: the help text and the usage of
// reportCommand are both built from it and cannot differ. Its line end puts the help's next
// sentence on a line of its own.
#define REPORT_USAGE "batchprograms report [--expect LIST] [--failed] [-0] REPORT...\n"

std::string ReportHelp()
{
    return "usage: " REPORT_USAGE "Joins the reports of batchprograms run and says how the folders ended.\n"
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
           "  -V, --version  print the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0  every folder ok\n"
           "  1  a folder failed, held or not run, or a report that cannot be read\n"
           "  2  a usage error\n";
}

// The arguments must follow the command's name in one array, so that arguments - 1 is still an
// element of it. For "report --failed a.txt", count is 2 and ReportCommand gets 3, with "report"
// at argv[0], which its parsing skips.
int RunReportCommand(int count, char** arguments)
{
    // Report.cpp reads the command line from "report" on.
    return ReportCommand(count + 1, arguments - 1);
}

} // namespace

// ReportUsageError in Report.cpp takes the usage it prints from here.
const Command reportCommand = {"report", REPORT_USAGE,
                               "join the reports of runs, and list the folders to run again", ReportHelp,
                               RunReportCommand};
