// The report of batchprograms run: one JSON object a line for each folder
// that ended. Folder names are bytes, not text, so they are written as JSON
// strings that give back the same bytes: valid UTF-8 as it stands, and each
// byte that is not part of valid UTF-8 as the lone surrogate U+DC00 plus the
// byte (\udc80 to \udcff), the escape that POSIX-minded readers such as
// Python's os.fsencode turn back into that byte. No valid UTF-8 encodes a
// surrogate, so no two names give one string.
#pragma once

#include <string>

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
