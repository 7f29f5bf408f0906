/*
 * Explains a run-time error line of the programs: which check it names, which steps may have
 * failed, what the number means and what to do. Explain parses the line into a number and a
 * location, ChecksAt finds the table rows at that place, and StepsGiving tells which of them can
 * fail with that number. Answer prints those; when there are none, SayNotGiven says why.
 * ErrorMeaning explains a number without a location and also serves the checks' reader. Matches
 * point into the constant tables instead of copying rows.
 */
#include "batchprograms/explain/Explain.h"

#include "batchprograms/explain/CheckTable.h"
#include "common/NumberGrammar.h"
#include "common/Platform.h" // the error numbers
#include "common/RunError.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The DOS file services number their failures up to 88; the layer passes
// such a number on unchanged where the host reports it.
constexpr int LastFileServiceNumber = 88;
// A device failure is DeviceFailure plus the device's error code, 0 to 31.
constexpr int LastDeviceFailure = DeviceFailure + 31;
// An error number is written in three digits and is an exit code.
constexpr int LastErrorNumber = 255;

// What an error number means and what to do about it; {program}, {file}
// and {access} stand for the check's.
struct Meaning
{
    int number;
    const char* meaning;
    const char* advice;
};

// Also the advice for a number that has no entry in meanings and is no device failure.
const char reportIt[] = "run again; if it stays, report it with the error line";

// Numbers with a text of their own. A number missing here is still explained by its range in
// ErrorMeaning, so an entry is needed only where a more exact meaning or advice exists.
const Meaning meanings[] = {
    {FileNotFound, "the file does not exist",
     "run {program} in the folder that holds {file}, or create it there (the name is {file} in lower case)"},
    {PathNotFound, "the directory part of the name names no directory",
     "run {program} again from a folder that exists"},
    {NoFreeHandle, "no free file handle is left",
     "close other programs' files, or allow more open files (ulimit -n), and run again"},
    {AccessRefused,
     "access refused (a read-only file or file system, no permission, or a directory where a file is meant)",
     "see that {file} is a file, not a folder, and that {program} may {access} it"},
    {InvalidHandle, "invalid file handle", reportIt},
    {DiskFull, "the disk is full: the file system took fewer characters than it was handed",
     "free space on the disk (or raise the limit of ulimit -f) and run again; output.txt holds only "
     "the whole blocks of 128 characters written before the error"},
    {FileNotOpen, "the file is not open", reportIt},
    {NotOpenForInput, "the file is not open for reading", reportIt},
    {NotOpenForOutput, "the file is not open for writing", reportIt},
    {InvalidNumber, "a token that is not a number, or a value the program refuses",
     "run 'batchprograms check {checks}' in that folder: it names the line and column of what is wrong"},
};

// The device's error codes, from DeviceFailure on.
const char* const deviceFailures[] = {
    "disk write-protected", "bad unit",   "drive not ready", "bad command",      "data error",
    "bad request length",   "seek error", "bad media type",  "sector not found", "printer out of paper",
    "write fault",          "read fault", "general failure",
};

const char deviceAdvice[] = "check the disk or device that holds the folder, then run again";

// Returns nullptr for a number without an entry; the callers then go by the number's range.
const Meaning* MeaningOf(int number)
{
    for (const Meaning& meaning : meanings)
    {
        if (meaning.number == number)
        {
            return &meaning;
        }
    }
    return nullptr;
}

// The programs of a check, "rects axisrects" as "rects or axisrects".
std::string Alternatives(const std::string& programs, const std::string& between = " or ")
{
    std::string text = programs;
    // The search goes on behind the inserted text, because " or " holds blanks itself and would be
    // replaced without end. In "rects axisrects" the blank at 5 is replaced and the next search
    // starts at 9.
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + between.size()))
    {
        text.replace(at, 1, between);
    }
    return text;
}

bool IsDeviceFailure(int number)
{
    return number >= DeviceFailure && number <= LastDeviceFailure;
}

// Whether a failure of step can set number; written is true for a close of
// a file the program wrote, which passes the last characters on.
bool StepGives(Step step, int number, bool written)
{
    const bool fileService = number >= 1 && number <= LastFileServiceNumber;
    // Only an open looks up a name or takes a handle.
    const bool byName = number == FileNotFound || number == PathNotFound || number == NoFreeHandle;
    // What can go wrong on a file that is already open: the file services' numbers without the
    // three that belong to an open, and the device failures.
    const bool transfer = (fileService && !byName) || IsDeviceFailure(number);
    switch (step)
    {
    case Step::Open:
        return fileService || IsDeviceFailure(number);
    case Step::Create:
        // DiskFull is tested apart from the ranges because creating a file can need space, which
        // opening one for reading does not.
        return fileService || IsDeviceFailure(number) || number == DiskFull;
    case Step::ReadNumber:
        return transfer || number == InvalidNumber;
    case Step::ReadLine:
        return transfer;
    case Step::Write:
        return transfer || number == DiskFull;
    case Step::Close:
        // A close hands on characters only for a written file, so a full disk is no possible cause
        // when an input file is closed.
        return transfer || (written && number == DiskFull);
    case Step::RefuseCount:
    case Step::RefuseNumeral:
        // The program itself sets this number when it refuses a value; no transfer takes place, so
        // no other number fits.
        return number == InvalidNumber;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

// What a step did, in words, for the file it works on.
std::string StepDone(Step step, const std::string& file)
{
    switch (step)
    {
    case Step::Open:
        return "the open of " + file + " for reading";
    case Step::Create:
        return "the creation of " + file;
    case Step::ReadNumber:
        return "reading a number from " + file;
    case Step::ReadLine:
        return "reading a line of " + file;
    case Step::Write:
        return "writing " + file;
    case Step::Close:
        return "the close of " + file;
    case Step::RefuseCount:
        return "the refusal of a count read from " + file;
    case Step::RefuseNumeral:
        return "the conversion of the numeral read from " + file;
    }
    return "";
}

// The condition of the if that a refusal stands in, as the statement has it.
std::string RefusedWhere(const std::string& statement)
{
    const std::size_t refusal = statement.find("RefuseInput(");
    // The nearest "if (" before the call is taken, so an earlier if in the same statement does not
    // count. When there is no refusal, the search runs from the end, and the test below discards
    // its result.
    const std::size_t condition = statement.rfind("if (", refusal);
    if (refusal == std::string::npos || condition == std::string::npos)
    {
        return "";
    }
    const std::size_t start = condition + 4;
    // Starts at 1 for the parenthesis of "if (", which start has already passed. In "if (count >
    // Limit(kind)) RefuseInput(" the depth goes to 2 and back to 1 around kind, and the next ")"
    // brings it to 0, which gives "count > Limit(kind)".
    int depth = 1;
    for (std::size_t at = start; at < refusal; ++at)
    {
        depth += statement[at] == '(' ? 1 : statement[at] == ')' ? -1 : 0;
        if (depth == 0)
        {
            return statement.substr(start, at - start);
        }
    }
    // The parentheses did not close before the call; the caller then leaves the condition out of
    // its text.
    return "";
}

// What error 106 means where step gives it.
std::string InvalidNumberAt(Step step, const CheckEntry& check)
{
    const std::string file = check.file;
    if (step == Step::ReadNumber)
    {
        return "a token of " + file +
               " that is not a number (a number is an optional sign, then decimal digits up to "
               "2147483647 or $ and hexadecimal digits up to FFFFFFFF)";
    }
    if (step == Step::RefuseCount)
    {
        const std::string where = RefusedWhere(check.statement);
        return "a count above what the table of " + Alternatives(check.programs) + " holds" +
               (where.empty() ? "" : " (refused where " + where + ")");
    }
    // What remains is RefuseNumeral: the steps passed here come from StepsGiving, and StepGives
    // allows error 106 for no other step than the two above and this one.
    return "a character of the numeral that is no numeral letter: only the capitals I, V, X, L, C, D "
           "and M count, and blanks, tabs and control characters are passed over";
}

// The steps of a statement, in order, each once.
std::vector<Step> StepsOf(const std::string& statement)
{
    std::vector<Step> steps;
    // Tries every position; OperationAt itself turns down a place in the middle of a name, so an
    // operation is found once for each call.
    for (std::size_t at = 0; at < statement.size(); ++at)
    {
        const Operation* operation = OperationAt(statement, at);
        // Compares steps, not names: a statement that calls WriteInt, WriteText and EndLine gives
        // a single Write, and the answer does not say "writing" three times.
        if (operation != nullptr && std::find(steps.begin(), steps.end(), operation->step) == steps.end())
        {
            steps.push_back(operation->step);
        }
    }
    return steps;
}

// The programs write no other file.
bool Written(const CheckEntry& check)
{
    return std::strcmp(check.file, "output.txt") == 0;
}

// The steps of the check that can set number.
std::vector<Step> StepsGiving(const CheckEntry& check, int number)
{
    // Stays empty when the check cannot fail with number. Explain relies on that to sort out
    // checks, and Answer relies on the opposite when it takes the first step.
    std::vector<Step> giving;
    for (const Step step : StepsOf(check.statement))
    {
        if (StepGives(step, number, Written(check)))
        {
            giving.push_back(step);
        }
    }
    return giving;
}

std::string Filled(std::string text, const CheckEntry& check, Step step)
{
    const std::string access = step == Step::Open ? "read" : step == Step::Create ? "create" : "write";
    const std::pair<const char*, std::string> fields[] = {
        {"{program}", Alternatives(check.programs)},
        {"{checks}", Alternatives(check.programs, "' or 'batchprograms check ")},
        {"{file}", check.file},
        {"{access}", access},
    };
    for (const auto& [name, value] : fields)
    {
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size()))
        {
            text.replace(at, std::strlen(name), value);
        }
    }
    return text;
}

std::string Advice(int number, const CheckEntry& check, Step step)
{
    if (const Meaning* meaning = MeaningOf(number))
    {
        return Filled(meaning->advice, check, step);
    }
    // The step plays no part here: these two texts have no fields to fill.
    return IsDeviceFailure(number) ? deviceAdvice : reportIt;
}

// Reads four hexadecimal digits at text[at] by the layer's number grammar.
bool Hex4At(const std::string& text, std::size_t at, int& value)
{
    // The $ in front makes the grammar read the four characters after it as hexadecimal. The array
    // has no closing zero; its length is passed instead.
    unsigned char digits[5] = {'$'};
    std::int16_t number = 0;
    int stop = 0;
    if (at + 4 > text.size())
    {
        return false;
    }
    std::memcpy(digits + 1, text.data() + at, 4);
    if (!TextFileDetail::ConvertNumber(digits, sizeof digits, number, stop))
    {
        return false;
    }
    // The grammar gives a signed 16-bit number, so digits from 8000 on arrive negative. The cast
    // to unsigned brings them back: FFFF is read as -1 and becomes 65535.
    value = static_cast<std::uint16_t>(number);
    return true;
}

// "NNN at SSSS:OOOO", after an optional "Runtime error " and before an
// optional full stop, CR and LF; number as written, 0 to 999.
bool ParseLine(std::string text, int& number, std::string& location)
{
    // Blanks and line ends go first, since the full stop can be seen at the end only without them.
    // One full stop is dropped; a second one makes the length test below fail.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
    {
        return false;
    }
    text = text.substr(start);
    const std::string prefix = "Runtime error ";
    if (text.compare(0, prefix.size(), prefix) == 0)
    {
        text = text.substr(prefix.size());
    }
    // The exact length makes the fixed positions below valid: three digits, " at " from 3, the
    // source's digits from 7, the colon at 11 and the line's digits from 12, 16 characters in all.
    if (text.size() != 16 || text.compare(3, 4, " at ") != 0 || text[11] != ':')
    {
        return false;
    }
    number = 0;
    for (int place = 0; place < 3; ++place)
    {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold.
        if (!std::isdigit(static_cast<unsigned char>(text[place])))
        {
            return false;
        }
        number = number * 10 + (text[place] - '0');
    }
    int source = 0;
    int line = 0;
    if (!Hex4At(text, 7, source) || !Hex4At(text, 12, line))
    {
        return false;
    }
    char written[16];
    // Written anew rather than cut from the text, so that the location has one spelling, in
    // capitals and with leading zeros: ChecksAt compares it character by character.
    std::snprintf(written, sizeof written, "%04X:%04X", static_cast<unsigned>(source),
                  static_cast<unsigned>(line));
    location = written;
    return true;
}

// A row together with the table it stands in, since a row does not know its version. Both pointers
// lead into the constant tables and stay valid for the whole run.
struct Match
{
    const CheckTable* table;
    const CheckEntry* check;
};

// The same check in two versions: at the same place, on the same file, with
// the same steps, so that it fails alike; a name renamed in its statement
// changes nothing a user needs to know.
bool SameCheck(const CheckEntry& one, const CheckEntry& other)
{
    // The location is not compared here, because ChecksAt only compares rows that share it. A
    // difference in the list of steps or their order makes two checks different, and both are then
    // shown.
    return std::strcmp(one.source, other.source) == 0 && one.line == other.line &&
           std::strcmp(one.programs, other.programs) == 0 && std::strcmp(one.file, other.file) == 0 &&
           StepsOf(one.statement) == StepsOf(other.statement);
}

// The checks at location, this version's first; a released version's check
// that is the same as a newer one's is left out.
std::vector<Match> ChecksAt(const std::string& location)
{
    std::vector<Match> found;
    // Walks the tables in their order, so when versions share a check, the row that stays is that
    // of the earliest table. SayNotGiven and ListChecks build on the same rule.
    for (std::size_t index = 0; index < checkTableCount; ++index)
    {
        const CheckTable& table = checkTables[index];
        for (std::size_t row = 0; row < table.count; ++row)
        {
            const CheckEntry& check = table.checks[row];
            if (location != check.location)
            {
                continue;
            }
            bool known = false;
            for (const Match& match : found)
            {
                // Compares with the rows found so far from any table, the current one included, so
                // equal rows within one table are folded too.
                known = known || SameCheck(*match.check, check);
            }
            if (!known)
            {
                found.push_back({&table, &check});
            }
        }
    }
    return found;
}

std::string Versions()
{
    std::string text = checkTables[0].version;
    for (std::size_t index = 1; index < checkTableCount; ++index)
    {
        // Leaves out a version that the text already has, so a tree that still bears the number of
        // a released version does not name it twice.
        if (text.find(checkTables[index].version) == std::string::npos)
        {
            text += std::string(index + 1 == checkTableCount ? " or " : ", ") + checkTables[index].version;
        }
    }
    return text;
}

// The meanings of number at the steps that give it, joined by "or".
std::string MeaningAt(int number, const CheckEntry& check, const std::vector<Step>& steps)
{
    // Only this number depends on the step: it can come from a bad token, a refused count or a
    // refused numeral. The others mean the same wherever they occur.
    if (number != InvalidNumber)
    {
        return ErrorMeaning(number);
    }
    std::string text;
    for (const Step step : steps)
    {
        text += (text.empty() ? "" : ", or ") + InvalidNumberAt(step, check);
    }
    return text;
}

// Prints one match in full. The match must have a step that gives number, since steps.front()
// below needs one; Explain passes on only such matches.
void Answer(int number, const Match& match, bool ambiguous, std::FILE* out)
{
    const CheckEntry& check = *match.check;
    const std::vector<Step> steps = StepsGiving(check, number);
    // The version is named when there are several answers, or when the only one comes from a
    // released version; without this line the answer is for this tree.
    if (ambiguous || match.table != &checkTables[0])
    {
        std::fprintf(out, "in %s:\n", match.table->version);
    }
    std::string failed;
    for (const Step step : steps)
    {
        failed += (failed.empty() ? "" : ", or ") + StepDone(step, check.file);
    }
    std::fprintf(out, "program:   %s\n", Alternatives(check.programs).c_str());
    std::fprintf(out, "check:     %s, line %d (%s)\n", check.source, check.line, check.location);
    std::fprintf(out, "statement: %s\n", check.statement);
    std::fprintf(out, "failed:    %s\n", failed.c_str());
    std::fprintf(out, "error %03d: %s\n", number, MeaningAt(number, check, steps).c_str());
    std::fprintf(out, "file:      %s\n", check.file);
    // One line of advice is given even when several steps are possible: that of the first step in
    // the statement's order.
    std::fprintf(out, "what to do: %s\n", Advice(number, check, steps.front()).c_str());
}

// Why no check at location gives number: the checks there give other
// numbers, or none stands there.
void SayNotGiven(int number, const std::string& location, const std::vector<Match>& found, std::FILE* out)
{
    // Checks stand at this place but none can give number, so the line is contradictory: each of
    // them is shown with the number it cannot give.
    if (!found.empty())
    {
        for (const Match& match : found)
        {
            std::fprintf(
                out,
                "%s is the check in %s line %d (in %s) after '%s', which cannot fail with error %03d (%s)\n",
                location.c_str(), match.check->source, match.check->line, match.table->version,
                match.check->statement, number, ErrorMeaning(number).c_str());
        }
        std::fprintf(out, "no program of %s prints this line\n", Versions().c_str());
        return;
    }
    const unsigned long source = std::strtoul(location.substr(0, 4).c_str(), nullptr, 16);
    const CheckEntry* sameSource = nullptr;
    // Stops after the first table that knows the source. Within that table the last fitting row
    // remains, which is enough, as only its source path is printed.
    for (std::size_t index = 0; index < checkTableCount && sameSource == nullptr; ++index)
    {
        for (std::size_t row = 0; row < checkTables[index].count; ++row)
        {
            if (SourceNumber(checkTables[index].checks[row].source) == source)
            {
                sameSource = &checkTables[index].checks[row];
            }
        }
    }
    const int line = static_cast<int>(std::strtoul(location.substr(5).c_str(), nullptr, 16));
    if (sameSource != nullptr)
    {
        std::fprintf(out,
                     "%s names %s, but no check stands on its line %d in %s: the line comes from another "
                     "version of the programs\n",
                     location.c_str(), sameSource->source, line, Versions().c_str());
    }
    else
    {
        std::fprintf(out,
                     "%s names no source file of %s: the line comes from another version, or from "
                     "another program\n",
                     location.c_str(), Versions().c_str());
    }
}

} // namespace

std::string ErrorMeaning(int number)
{
    // The table comes before the ranges, because numbers such as FileNotFound also lie within a
    // range and would get its general text. The result is never empty, whatever the number.
    if (const Meaning* meaning = MeaningOf(number))
    {
        return meaning->meaning;
    }
    if (IsDeviceFailure(number))
    {
        const int code = number - DeviceFailure;
        // The list names the codes 0 to 12; 13 to 31 are given as numbers. DeviceFailure + 2 reads
        // "drive not ready", and DeviceFailure + 20 reads "the device's error code 20".
        return "device failure: " + (code < static_cast<int>(std::size(deviceFailures))
                                         ? std::string(deviceFailures[code])
                                         : "the device's error code " + std::to_string(code));
    }
    if (number >= 1 && number <= LastFileServiceNumber)
    {
        return "a failure the system reported for the file, number " + std::to_string(number) +
               " of the DOS file services";
    }
    return "no error number of the text-file layer";
}

// Returns 0 when at least one check explains the line, else 1. Messages about a line that cannot
// be explained go to out as well, so a caller tells the cases apart by the result.
int Explain(const std::string& errorLine, std::FILE* out)
{
    int number = 0;
    std::string location;
    if (!ParseLine(errorLine, number, location))
    {
        std::fprintf(out, "not a run-time error line: expected 'Runtime error NNN at SSSS:OOOO.' or 'NNN at "
                          "SSSS:OOOO'\n");
        return 1;
    }
    // Three digits can also spell 000 or 256 to 999, which are no error numbers; they are turned
    // away before the tables are searched.
    if (number < 1 || number > LastErrorNumber)
    {
        std::fprintf(
            out,
            "not a run-time error line: error %03d is none; the programs number their errors 001 to %03d\n",
            number, LastErrorNumber);
        return 1;
    }
    const std::vector<Match> found = ChecksAt(location);
    std::vector<Match> giving;
    for (const Match& match : found)
    {
        // Of the checks at this place, those that can fail with number are kept. The full list
        // stays in found for SayNotGiven, which tells a place without a check from a check that
        // gives other numbers.
        if (!StepsGiving(*match.check, number).empty())
        {
            giving.push_back(match);
        }
    }
    if (giving.empty())
    {
        SayNotGiven(number, location, found, out);
        return 1;
    }
    if (giving.size() > 1)
    {
        std::fprintf(
            out, "%s names a check in each of these versions; the version that printed the line decides\n",
            location.c_str());
    }
    for (std::size_t index = 0; index < giving.size(); ++index)
    {
        if (index > 0)
        {
            std::fputs("\n", out);
        }
        // The size is passed as the ambiguity, so that with several answers even this tree's own
        // is headed by its version.
        Answer(number, giving[index], giving.size() > 1, out);
    }
    return 0;
}

// Prints one line for each check, with tabs between location, programs, source with line, and
// statement. A released version's check that equals one of an earlier table is left out.
void ListChecks(std::FILE* out)
{
    for (std::size_t index = 0; index < checkTableCount; ++index)
    {
        const CheckTable& table = checkTables[index];
        for (std::size_t row = 0; row < table.count; ++row)
        {
            const CheckEntry& check = table.checks[row];
            const std::vector<Match> found = ChecksAt(check.location);
            bool shown = false;
            for (const Match& match : found)
            {
                // Compares addresses, not contents: ChecksAt returns pointers to the tables' own
                // rows, so this row is found only if it was the one kept among its equals.
                shown = shown || (match.check == &check);
            }
            if (!shown)
            {
                continue;
            }
            std::string programs = check.programs;
            // Commas keep the list of programs a single word without blanks within its field.
            std::replace(programs.begin(), programs.end(), ' ', ',');
            // Empty for this tree's table, so a line without a version belongs to the current
            // sources.
            const std::string version = index == 0 ? "" : std::string(" in ") + table.version;
            std::fprintf(out, "%s\t%s\t%s:%d%s\t%s\n", check.location, programs.c_str(), check.source,
                         check.line, version.c_str(), check.statement);
        }
    }
}
