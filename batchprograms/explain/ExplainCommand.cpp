// batchprograms explain: the error explainer's command.
#include "batchprograms/explain/Explain.h"
#include "batchprograms/host/Host.h"
#include "batchprograms/shared/Command.h"
#include "batchprograms/shared/Diagnostics.h"

#include <algorithm>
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
    "       batchprograms explain [-] < LINES\n"                                                             \
    "       batchprograms explain --list\n"

std::string ExplainHelp()
{
    return "usage: " EXPLAIN_USAGE
           "Says what a run-time error line of the programs means and what to do about it.\n"
           "\n"
           "Names the program, the check (source file and line) and the statement that failed, what the\n"
           "error number means there, the file it concerns and what to do. The quotes may be left out.\n"
           "A line of an earlier release is answered as that release's.\n"
           "With -, or with no argument when standard input is no terminal, explains each line of\n"
           "standard input that is not empty, as chains | batchprograms explain gives it.\n"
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

// Explains each line of standard input that is not empty, the answers
// apart by an empty line: 1 when one of them is no error line or names no
// check, or when nothing but empty lines came, as from a run that ended
// well.
int ExplainInput()
{
    std::string text;
    std::string why;
    if (!ReadStandardInput(text, why))
    {
        return Failure("explain", "standard input cannot be read", why);
    }
    int status = -1;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
        {
            continue;
        }
        if (status >= 0)
        {
            std::fputc('\n', stdout);
        }
        const int answer = Explain(line, stdout);
        status = std::max(status, answer);
    }
    return status < 0 ? Failure("explain", "no error line on standard input") : status;
}

int RunExplain(int count, char** arguments)
{
    if (count == 1 && IsOption(arguments[0], "-l", "--list"))
    {
        ListChecks(stdout);
        return 0;
    }
    // A line on standard input: named by -, or piped in with no argument.
    if ((count == 1 && std::string(arguments[0]) == "-") || (count == 0 && !InputIsTerminal()))
    {
        return ExplainInput();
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
