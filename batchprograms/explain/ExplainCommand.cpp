// batchprograms explain: the error explainer's command.
#include "batchprograms/explain/Explain.h"
#include "batchprograms/shared/Command.h"
#include "batchprograms/shared/Diagnostics.h"

#include <cstdio>
#include <string>

namespace
{

// Windows' command prompt quotes with double quotes only.
#ifdef _WIN32
#define QUOTE "\""
#else
#define QUOTE "'"
#endif

#define EXPLAIN_USAGE                                                                                        \
    "batchprograms explain " QUOTE "Runtime error NNN at SSSS:OOOO." QUOTE "\n"                              \
    "       batchprograms explain --list\n"

std::string ExplainHelp()
{
    return "usage: " EXPLAIN_USAGE
           "Says what a run-time error line of the programs means and what to do about it.\n"
           "\n"
           "Names the program, the check (source file and line) and the statement that failed, what the\n"
           "error number means there, the file it concerns and what to do. The quotes may be left out.\n"
           "A line of an earlier release is answered as that release's.\n"
           "\n"
           "Options:\n"
           "  -l, --list  print every check known, one a line: location, programs, file and line, statement\n"
           "  -h, --help  print this help and exit\n"
           "  -V, --version\n"
           "              print the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0  the line explained, or the checks listed\n"
           "  1  no error line, or a line that names no check or one that cannot give its error number\n"
           "  2  a usage error\n";
}

int RunExplain(int count, char** arguments)
{
    if (count == 1 && IsOption(arguments[0], "-l", "--list"))
    {
        ListChecks(stdout);
        return 0;
    }
    if (count == 0)
    {
        return UsageError("explain", "no error line given", "usage: " EXPLAIN_USAGE);
    }
    // No error line starts with a dash.
    if (arguments[0][0] == '-')
    {
        return UsageError("explain", "unknown option '" + std::string(arguments[0]) + "'",
                          "usage: " EXPLAIN_USAGE);
    }
    // An unquoted line comes as several arguments.
    std::string line = arguments[0];
    for (int index = 1; index < count; ++index)
    {
        line += std::string(" ") + arguments[index];
    }
    return Explain(line, stdout);
}

} // namespace

const Command explainCommand = {"explain", EXPLAIN_USAGE,
                                "say which check of which program an error line names, and what to do",
                                ExplainHelp, RunExplain};
