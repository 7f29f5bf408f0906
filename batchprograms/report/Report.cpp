/*
 * Joins the reports named on the command line into one line for each folder, then prints either a
 * summary or the list of folders to run again. The options are parsed first, and the list of
 * --expect is read and split before a report is opened. The lines of the reports then pass through
 * Joined in command-line order, which matters because a later line replaces an earlier one for the
 * same folder. Only the joined result is counted, and the exit status follows from it and from the
 * listed folders that no report holds.
 */
#include "batchprograms/report/Report.h"

#include "batchprograms/run/RunReport.h"
#include "batchprograms/shared/Command.h"
#include "batchprograms/shared/Diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{

int ReportUsageError(const std::string& why)
{
    return UsageError("report", why, ("usage: " + std::string(reportCommand.usage)).c_str());
}

int ReportFailure(const std::string& why)
{
    return Failure("report", why);
}

struct ReportOptions
{
    // Empty stands for no list given; ParseOptions keeps that unambiguous by refusing an empty
    // value.
    std::string expect;
    bool failed = false;
    bool nulSeparated = false;
    std::vector<std::string> reports;
};

// Reads from argv[1] on, with options and reports in any order. On false, why holds the message
// and options may be half filled.
bool ParseOptions(int argc, char** argv, ReportOptions& options, std::string& why)
{
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index)
    {
        const std::string argument = argv[index];
        // A lone "-" and an empty argument count as reports. So does everything after "--", which
        // lets a report's name start with a dash.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-")
        {
            options.reports.push_back(argument);
        }
        else if (argument == "--")
        {
            optionsEnded = true;
        }
        else if (argument == "-0")
        {
            options.nulSeparated = true;
        }
        else if (argument == "--failed")
        {
            options.failed = true;
        }
        else if (argument == "--expect" || argument.rfind("--expect=", 0) == 0)
        {
            if (argument == "--expect" && index + 1 >= argc)
            {
                why = "--expect needs a list";
                return false;
            }
            // The next argument is taken as it stands, even with a dash in front, so "--expect -"
            // names standard input. 9 is the length of "--expect=": "--expect=a.txt" gives
            // "a.txt".
            options.expect = argument == "--expect" ? argv[++index] : argument.substr(9);
            if (options.expect.empty())
            {
                why = "--expect needs a list";
                return false;
            }
        }
        else
        {
            why = "unknown option '" + argument + "'";
            return false;
        }
    }
    if (options.reports.empty())
    {
        why = "report needs a report of batchprograms run";
        return false;
    }
    // Tested after the loop, since -0 may stand before the option it belongs to.
    if (options.nulSeparated && options.expect.empty() && !options.failed)
    {
        why = "-0 is for the list of --expect and the folders of --failed";
        return false;
    }
    return true;
}

// The whole of a file, or of standard input for "-"; false, with why, when it
// cannot be read.
bool ReadWhole(const std::string& name, std::string& bytes, std::string& why)
{
#ifdef _WIN32
    // A list is bytes: no CR LF turned into LF, no code 26 taken as its end.
    if (name == "-")
    {
        _setmode(_fileno(stdin), _O_BINARY);
    }
#endif
    std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (file == nullptr)
    {
        why = std::strerror(errno);
        return false;
    }
    char block[65536];
    std::size_t taken = 0;
    // fread gives 0 at the end of the file and on an error alike; ferror tells the two apart after
    // the loop.
    while ((taken = std::fread(block, 1, sizeof block, file)) > 0)
    {
        bytes.append(block, taken);
    }
    const bool failed = std::ferror(file) != 0;
    // Kept before fclose, which may change errno.
    const int error = errno;
    // Standard input was not opened here, so it is left open.
    if (file != stdin)
    {
        std::fclose(file);
    }
    why = failed ? std::strerror(error) : "";
    return !failed;
}

// The folders of a list as run reads one: one a line, a CR before the line
// end dropped, or each ended by NUL; empty names passed over.
std::vector<std::string> SplitList(const std::string& bytes, bool nulSeparated)
{
    const char separator = nulSeparated ? '\0' : '\n';
    std::vector<std::string> folders;
    // Each pass moves start past the separator it found. "a\r\n\nb" gives "a" from 0 to 2, an
    // empty name at 3 that is passed over, and "b" from 4 to 5; start is then 6, past the size of
    // 5, and the loop ends.
    for (std::size_t start = 0; start < bytes.size();)
    {
        std::size_t end = bytes.find(separator, start);
        // The last name may lack a separator and then runs to the end of the bytes.
        end = end == std::string::npos ? bytes.size() : end;
        std::string folder = bytes.substr(start, end - start);
        if (!nulSeparated && !folder.empty() && folder.back() == '\r')
        {
            folder.pop_back();
        }
        if (!folder.empty())
        {
            folders.push_back(std::move(folder));
        }
        start = end + 1;
    }
    return folders;
}

// The folders of the reports, each by its name as run was given it, with its
// last line, in the order first seen.
class Joined
{
  public:
    // Takes a line; false, with why, for a line of another program than the
    // lines before.
    bool Take(const ReportLine& line, const std::string& where, std::string& why)
    {
        // A line that names no program is joined without the test and leaves the program unset.
        if (!line.program.empty())
        {
            if (program.empty())
            {
                // The first program named binds all later lines, of this report and the next ones;
                // its place is kept for the message about a mismatch.
                program = line.program;
                programWhere = where;
            }
            else if (line.program != program)
            {
                why = where + " is a line of " + line.program + ", " + programWhere + " one of " + program +
                      ": the reports joined are those of one program";
                return false;
            }
        }
        // try_emplace leaves an existing entry as it is, so a folder keeps the place of its first
        // line. Lines for a, b and a again leave a, b, with the second line of a at place 0.
        const auto [found, added] = index.try_emplace(line.folder, folders.size());
        if (added)
        {
            folders.push_back(line);
        }
        else
        {
            folders[found->second] = line;
        }
        return true;
    }

    bool Holds(const std::string& folder) const
    {
        return index.count(folder) != 0;
    }

    const std::vector<ReportLine>& Folders() const
    {
        return folders;
    }

  private:
    std::vector<ReportLine> folders;
    // The place of each folder in folders. Nothing is removed or reordered there, so a place once
    // given stays right.
    std::unordered_map<std::string, std::size_t> index;
    std::string program;
    std::string programWhere;
};

// Writes the folders, one a line or each ended by NUL; false when a name
// holds what the list of lines cannot carry (it is left out).
bool PrintFolders(const std::vector<std::string>& folders, bool nulSeparated)
{
    bool allWritten = true;
    for (const std::string& folder : folders)
    {
        // Read back as lines, such a name would be split at its line end or lose its last CR, and
        // so name another folder.
        if (!nulSeparated && (folder.find('\n') != std::string::npos || folder.back() == '\r'))
        {
            allWritten = false;
            continue;
        }
        std::fwrite(folder.data(), 1, folder.size(), stdout);
        std::fputc(nulSeparated ? '\0' : '\n', stdout);
    }
    return allWritten;
}

} // namespace

int ReportCommand(int argc, char** argv)
{
    ReportOptions options;
    std::string why;
    if (!ParseOptions(argc, argv, options, why))
    {
        return ReportUsageError(why);
    }
    std::vector<std::string> expected;
    if (!options.expect.empty())
    {
        std::string bytes;
        if (!ReadWhole(options.expect, bytes, why))
        {
            return ReportFailure("cannot read the list " + options.expect + ": " + why);
        }
        // A list of lines holding a NUL was meant to be read with -0.
        if (!options.nulSeparated && bytes.find('\0') != std::string::npos)
        {
            return ReportUsageError("the list " + options.expect +
                                    " holds a NUL: -0 reads a list ended by NUL");
        }
        // And a list that -0 reads as one name of many lines was meant to be
        // read without it.
        if (options.nulSeparated && bytes.find('\0') == std::string::npos &&
            bytes.find('\n') != std::string::npos)
        {
            return ReportUsageError("the list " + options.expect +
                                    " holds line ends and no NUL: without -0 it is read one folder a line");
        }
        expected = SplitList(bytes, options.nulSeparated);
    }
    Joined joined;
    for (const std::string& name : options.reports)
    {
        ReportRead read;
        bool otherProgram = false;
        // Once a line of another program is met, the short circuit keeps the rest of this report
        // out of joined.
        const auto take = [&](const ReportLine& line)
        { otherProgram = otherProgram || !joined.Take(line, name + ":" + std::to_string(read.lines), why); };
        if (!ReadReportFile(name, take, read, why))
        {
            return ReportFailure("cannot read the report " + name + ": " + why);
        }
        if (otherProgram)
        {
            return ReportFailure(why);
        }
        // A report without lines passes as empty. One with lines of which none parsed ends the
        // command, while one with some bad lines is joined and gets only the notice below.
        if (read.lines > 0 && read.parsed == 0)
        {
            return ReportFailure(name + " is no report of batchprograms run: its line " +
                                 std::to_string(read.firstBad) + " is no report line");
        }
        if (read.firstBad != 0)
        {
            std::fprintf(stderr,
                         "batchprograms report: %s: %ld of its %ld lines are no report lines, the first line "
                         "%ld\n",
                         name.c_str(), read.lines - read.parsed, read.lines, read.firstBad);
        }
    }
    // Counted after the last report is joined, so that a folder failed in one report and ok in a
    // later one counts once, as ok.
    ReportTally tally;
    // The folders not ok, in the order first seen, then those not run, in the order of the list.
    std::vector<std::string> again;
    for (const ReportLine& line : joined.Folders())
    {
        tally.Count(line);
        if (line.status != RunStatus::Ok)
        {
            again.push_back(line.folder);
        }
    }
    long notRun = 0;
    for (const std::string& folder : expected)
    {
        // The names are compared as bytes: "a" in the list is not found when the reports hold
        // "a/".
        if (!joined.Holds(folder))
        {
            ++notRun;
            again.push_back(folder);
        }
    }
    // Without --expect the list is empty and notRun stays 0, so only failed and held folders give
    // 1.
    const int status = tally.failed + tally.held + notRun > 0 ? 1 : 0;
    if (options.failed)
    {
        const bool allWritten = PrintFolders(again, options.nulSeparated);
        // Flushed before a failure is reported, so that the names that could be written are out
        // first.
        std::fflush(stdout);
        if (!allWritten)
        {
            return ReportFailure(
                "a folder name with a line end is left out of the list: -0 lists every name");
        }
        return status;
    }
    std::string head = "batchprograms report: " + std::to_string(tally.ok) + " ok, " +
                       std::to_string(tally.failed) + " failed, " + std::to_string(tally.held) + " held";
    std::vector<std::string> notes;
    if (!options.expect.empty())
    {
        // With --expect the count stands in the summary even when it is 0; the note is added only
        // above 0.
        head += ", " + std::to_string(notRun) + " not run";
        if (notRun > 0)
        {
            notes.push_back(std::to_string(notRun) + " in " + Shown(options.expect) +
                            " and in no report, not run");
        }
    }
    PrintTally(stdout, head, tally, notes);
    std::fflush(stdout);
    return status;
}
