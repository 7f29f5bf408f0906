/*
 * Checks one folder's input and turns what is found into printable lines. CheckInput loads the
 * text, lets the program's own check function read it through a Reader, and collects problems by
 * character offset; it then sorts them and converts the offsets to lines and columns while the
 * text is still loaded. PrintFindings and FindingLine only format the result. One static text
 * buffer is shared by successive calls of CheckInput, so two calls must not run at once.
 */
#include "batchprograms/check/Check.h"

#include "batchprograms/check/InputText.h"
#include "batchprograms/check/Problems.h"
#include "batchprograms/check/Reader.h"
#include "batchprograms/explain/Explain.h"
#include "batchprograms/shared/Programs.h"
#include "common/Probe.h"
#include "common/TextFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

const char InputFileName[] = "input.txt";

// Why the characters of input.txt are not there to check, or empty when
// they are.
std::string NotLoaded(const LoadOutcome& outcome)
{
    // Read leaves the switch and gives the empty string, which CheckInput takes as leave to go on.
    // Each other outcome must give a text that is not empty, or its input would be checked as if
    // loaded.
    switch (outcome.loaded)
    {
    case Loaded::Read:
        break;
    case Loaded::NoFolder:
        return "the folder cannot be entered: " + outcome.reason;
    case Loaded::NotOpened:
        return "cannot be opened: error " + Number(outcome.number) + ", " + ErrorMeaning(outcome.number) +
               (outcome.reason.empty() ? "" : ": " + outcome.reason);
    case Loaded::NotRead:
        return "cannot be read: error " + Number(outcome.number) + ", " + ErrorMeaning(outcome.number);
    case Loaded::Changed:
        return "the file changed while it was read: it held " + Number(outcome.sizeBefore) +
               " characters when the check began, " + Number(outcome.sizeAfter) + " when it ended, and " +
               Number(outcome.characters) + " were read; check it again when nothing writes to it";
    case Loaded::NoReturn:
        return "the starting folder cannot be entered again: " + outcome.reason;
    case Loaded::NotAFile:
        return outcome.reason;
    case Loaded::NoWriter:
        return "a pipe that no program wrote to within 2 s: the program would wait at its open until one "
               "does";
    case Loaded::TooLarge:
        return "holds more than " + Number(MostCheckedCharacters) +
               " characters, more than check reads; nothing of it was checked";
    }
    return {};
}

// The file as the report names it: the folder as given, without the
// separators it ends in.
std::string ReportPath(std::string folder)
{
    // The size test keeps a lone separator, so the root folder stays itself: "a//" gives
    // "a/input.txt", "/" gives "/input.txt".
    while (folder.size() > 1 && IsSeparator(folder.back()))
    {
        folder.pop_back();
    }
    if (folder.empty())
    {
        return "input.txt";
    }
    return IsSeparator(folder.back()) ? folder + "input.txt" : folder + "/input.txt";
}

} // namespace

Findings CheckInput(Program program, const std::string& folder)
{
    const std::string path = ReportPath(folder);
    const ProgramRow& checked = RowOf(program);
    static InputText text;
    Problems problems;
    const LoadOutcome outcome = LoadInput(folder, text);
    if (const std::string why = NotLoaded(outcome); !why.empty())
    {
        problems.push_back({-1, Weight::Error, why, {}});
    }
    else
    {
        // An output file that cannot be created does not end the check: the input is still read,
        // so one run reports both kinds of problem.
        if (!outcome.output.empty())
        {
            problems.push_back({-1,
                                Weight::Error,
                                outcome.output + ": " + checked.name + " stops with error " +
                                    Number(AccessRefused) + " when it creates it, " +
                                    ErrorMeaning(AccessRefused),
                                {}});
        }
        if (text.size == 0)
        {
            problems.push_back({-1, Weight::Warning, std::string("the file is empty: ") + checked.empty, {}});
        }
        else
        {
            ScanBytes(text, program, path, problems);
            // This object lives to the end of the block, so it outlasts the check function, Finish
            // and Close below.
            const ServedInput served(text);
            ClearPendingError();
            Reader reader(text, problems, checked.name);
            checked.check(reader);
            reader.Finish();
            reader.Close();
            ClearPendingError();
        }
    }
    // Problems come from several steps, ScanBytes before the reader, so they are not yet in order
    // of place. The stable sort keeps those at one offset in the order they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& left, const Problem& right) { return left.offset < right.offset; });
    Findings findings;
    findings.reserve(problems.size());
    for (Problem& problem : problems)
    {
        long long line = 0;
        long long column = 0;
        if (problem.offset >= 0)
        {
            // Needs the loaded characters, so this loop must run before ReleaseInput.
            LineAndColumn(text, static_cast<std::size_t>(problem.offset), line, column);
        }
        findings.push_back({problem.weight, line, column, std::move(problem.text), std::move(problem.fix)});
    }
    ReleaseInput(text);
    return findings;
}

std::string FindingLine(const std::string& folder, const Finding& finding)
{
    static const char* const weights[] = {"note", "warning", "error"};
    std::string line = ReportPath(folder);
    if (finding.line > 0)
    {
        line.append(":").append(Number(finding.line)).append(":").append(Number(finding.column));
    }
    // The weight indexes the table above, whose words must keep the order of the enumerators of
    // Weight: Note is 0, Warning 1, Error 2.
    line.append(": ").append(weights[static_cast<int>(finding.weight)]).append(": ").append(finding.text);
    return line;
}

void PrintFindings(const std::string& folder, const Findings& findings, std::FILE* out)
{
    for (const Finding& finding : findings)
    {
        std::fprintf(out, "%s\n", FindingLine(folder, finding).c_str());
        if (!finding.fix.empty())
        {
            std::fprintf(out, "  fix: %s\n", finding.fix.c_str());
        }
    }
}

int CheckFolder(Program program, const std::string& folder, std::FILE* out)
{
    const Findings findings = CheckInput(program, folder);
    PrintFindings(folder, findings, out);
    // Notes are counted here too, unlike in RunCheck, which counts errors and warnings alone.
    return static_cast<int>(findings.size());
}

std::string CheckedFolder(const std::string& argument)
{
    const std::size_t length = std::strlen(InputFileName);
    // The length is tested first, since the subtraction would wrap around for an argument shorter
    // than the file name.
    if (argument.size() < length || argument.compare(argument.size() - length, length, InputFileName) != 0)
    {
        return argument;
    }
    const std::string folder = argument.substr(0, argument.size() - length);
    // Only a whole last part counts: "a/input.txt" gives "a/" and "input.txt" gives the empty
    // string, the current folder, but "myinput.txt" leaves "my" and so is kept as a folder's name.
    return folder.empty() || IsSeparator(folder.back()) ? folder : argument;
}
