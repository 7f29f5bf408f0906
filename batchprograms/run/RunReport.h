// The report of batchprograms run: one JSON object a line for each folder
// that ended. Folder names are bytes, not text, so they are written as JSON
// strings that give back the same bytes: valid UTF-8 as it stands, and each
// byte that is not part of valid UTF-8 as the lone surrogate U+DC00 plus the
// byte (\udc80 to \udcff), the escape that POSIX-minded readers such as
// Python's os.fsencode turn back into that byte. No valid UTF-8 encodes a
// surrogate, so no two names give one string.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// How a folder's run ended: ok, with exit code 0; failed, not started or
// ended otherwise; held by --check, not run.
enum class RunStatus
{
    Ok,
    Failed,
    Held,
};

// The status as the report writes it: "ok", "failed" or "held".
const char* StatusName(RunStatus status);

// One folder's line, as run writes it.
struct ReportLine
{
    std::string folder;
    RunStatus status = RunStatus::Failed;
    // The program's exit code; -1 when it did not run.
    int exitCode = -1;
    // Empty stands for null.
    std::string error;
    std::string meaning;
    std::string check;
    double seconds = 0;
    // The program run and batchprograms' version.
    std::string program;
    std::string version;
    // Ended by batchprograms: at its time limit or on a stop request.
    bool ended = false;
};

// The bytes as a JSON string, quotes included.
std::string JsonString(const std::string& bytes);

// The line of JSON for the folder, with its line end.
std::string ReportText(const ReportLine& line);

// The folder and status of a report line, and its program where asked (empty
// for a line without one), whatever the order of its members and however
// another tool escaped them; false for a line that is no JSON object of
// strings, numbers, true, false and null. The status is given as it stands,
// one of StatusName's or not.
bool ParseReportLine(const std::string& text, std::string& folder, std::string& status,
                     std::string* program = nullptr);

// Every member of a report line that run writes, whatever their order and
// however another tool escaped them; false for a line that is no JSON object
// of strings, numbers, true, false and null, or one without a folder and a
// status. A member that is missing or null stays as ReportLine has it.
bool ParseReportLine(const std::string& text, ReportLine& line, std::string* statusText = nullptr);

// How the read of a report file went.
struct ReportRead
{
    long lines = 0;
    long parsed = 0;
    // The first line that is no report line; 0 when there is none.
    long firstBad = 0;
    // The last line has no line end.
    bool endsMidLine = false;
    // The file does not exist (the read then fails).
    bool missing = false;
};

// Gives each report line of the file to take, in order; false, with why, when
// the file cannot be read.
bool ReadReportFile(const std::string& name, const std::function<void(const ReportLine&)>& take,
                    ReportRead& read, std::string& why);

// What run's summary and report's say of the folders: counts by status, the
// failed ones by exit code with the meaning of the first, and the first few
// failed and held.
struct ReportTally
{
    long ok = 0;
    long failed = 0;
    long held = 0;
    // Failed runs by exit code, and folders not run (key -1).
    std::map<int, std::pair<long, std::string>> failures;
    // Runs that batchprograms ended, by why.
    std::map<std::string, long> ended;
    std::vector<std::string> firstFailed;
    std::vector<std::string> firstHeld;

    void Count(const ReportLine& line);
};

// The bytes with their control characters escaped, so that a name printed
// on a terminal shows as what it is and forges no line.
std::string Shown(const std::string& bytes);

// Prints the summary: the head line, the failures by exit code and the runs
// ended by why, each note on a line of its own, then the first failed and
// held folders, their names shown escaped.
void PrintTally(std::FILE* out, const std::string& head, const ReportTally& tally,
                const std::vector<std::string>& notes);
