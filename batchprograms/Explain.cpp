/*
 * Turns a run-time error line into a short report by looking its place up in a table of checks
 * compiled into the program. Explain parses the line into an error number, a source number and a
 * line number; the last two choose the table entry, while the error number chooses the meaning and
 * the advice. The entry's statement text is then searched for call names to say in words what
 * failed. The table is constant and nothing is kept between calls.
 */
#include "batchprograms/Explain.h"

#include "common/TextFile.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// One check of the programs' sources, as the build found it.
struct CheckEntry
{
    // SourceNumber turns this name into the number that an error line carries.
    const char* source;
    int line;
    const char* programs;
    // The statement whose failure the check reports.
    const char* statement;
    // The name of the file that statement works on, or empty.
    const char* file;
};

// The array takes its length from the included table. The order of entries matters only where two
// share a source and line, as Explain keeps the last match.
const CheckEntry checks[] = {
#include "CheckTable.inc"
};

// Gives 0 to 15 for a digit in either case, or -1 for any other character, at which Hex gives up.
int HexValue(char character)
{
    if (character >= '0' && character <= '9')
    {
        return character - '0';
    }
    // toupper needs a value in the range of unsigned char, and a plain char may be negative above
    // code 127.
    const int upper = std::toupper(static_cast<unsigned char>(character));
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

// Reads count hexadecimal digits at text[at]; false when they are not.
bool Hex(const std::string& text, std::size_t at, int count, int& value)
{
    value = 0;
    for (int place = 0; place < count; ++place)
    {
        // The length is tested before the character is read, so a text that ends early fails like
        // a wrong digit.
        const int digit = at + place < text.size() ? HexValue(text[at + place]) : -1;
        if (digit < 0)
        {
            return false;
        }
        // Each digit moves the earlier ones up one place: "00A3" goes 0, 0, 10, 163.
        value = value * 16 + digit;
    }
    return true;
}

// "NNN at SSSS:OOOO", after an optional "Runtime error " and before an
// optional full stop, CR and LF.
bool ParseLine(std::string text, int& number, int& source, int& line)
{
    // The line end goes first, because the full stop stands before it and is looked for only as
    // the last character.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    std::size_t start = text.find_first_not_of(' ');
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
    // A well-formed line has exactly 16 characters left: the number at 0 to 2, " at " at 3 to 6,
    // the source at 7 to 10, the colon at 11 and the line at 12 to 15. The length is settled
    // first, so the fixed places read below exist.
    if (text.size() != 16 || text.compare(3, 4, " at ") != 0 || text[11] != ':')
    {
        return false;
    }
    number = 0;
    for (int place = 0; place < 3; ++place)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[place])))
        {
            return false;
        }
        number = number * 10 + (text[place] - '0');
    }
    return Hex(text, 7, 4, source) && Hex(text, 12, 4, line);
}

// Explain passes numbers read from four hexadecimal digits, so four characters and the ending NUL
// fit in text.
std::string Hex4(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// What the failed statement did, in words.
std::string StatementKind(const CheckEntry& check)
{
    const std::string statement = check.statement;
    const std::string file = *check.file != '\0' ? check.file : "a file";
    const bool reads = statement.find("ReadInt") != std::string::npos;
    // The order of these tests decides. "OpenRead" also contains "Read", so the general test for
    // reading comes after the special ones, and a statement that matches none of them is taken as
    // writing.
    if (statement.find("RefuseInput") != std::string::npos)
    {
        return std::string(reads ? "reading " + file + ", or " : "") + "the refusal of a count read from " +
               file + " that is above what the program holds";
    }
    if (statement.find("FromRoman") != std::string::npos)
    {
        return "the conversion of the numeral read from " + file;
    }
    if (statement.find("OpenRead") != std::string::npos)
    {
        return "the open of " + file + " for reading";
    }
    if (statement.find("OpenWrite") != std::string::npos)
    {
        return "the creation of " + file;
    }
    if (statement.find("CloseFile") != std::string::npos)
    {
        return "the close of " + file;
    }
    if (statement.find("Read") != std::string::npos || statement.find("SkipLine") != std::string::npos)
    {
        return "reading " + file;
    }
    return "writing " + file;
}

// The programs of a check, "rects axisrects" as "rects or axisrects".
std::string Alternatives(const std::string& programs, const std::string& between = " or ")
{
    std::string text = programs;
    // The search goes on behind the inserted text, which has blanks of its own; from the same
    // place it would find them again and not end. In "rects axisrects" the blank at 5 becomes " or
    // " and the search resumes at 9.
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + between.size()))
    {
        text.replace(at, 1, between);
    }
    return text;
}

std::string Advice(int number, const CheckEntry& check)
{
    const std::string file = *check.file != '\0' ? check.file : "the file";
    const std::string program = Alternatives(check.programs);
    const bool output = file == "output.txt";
    switch (number)
    {
    case 2:
        return "run " + program + " in the folder that holds " + file +
               ", or create it there (the name is input.txt in lower case)";
    case 3:
        return "run " + program + " again from a folder that exists";
    case 4:
        return "close other programs' files, or allow more open files (ulimit -n), and run again";
    case 5:
        // For output.txt the refused access is writing, for another file reading, so the advice
        // differs.
        return output ? "make the folder and output.txt writable, and see that output.txt is not a folder"
                      : "make " + file + " readable, and see that it is a file, not a folder";
    case 6:
        return "run again; if it stays, report it with the error line";
    case 101:
        return "free space on the disk and run again; output.txt holds only the whole blocks of 128 "
               "characters "
               "written before the error";
    case 103:
    case 104:
    case 105:
        return "the programs never cause this themselves: report it with the error line";
    case 106:
        // The separator closes one quoted command and opens the next: 'batchprograms check rects'
        // or 'batchprograms check axisrects'.
        return "run 'batchprograms check " + Alternatives(check.programs, "' or 'batchprograms check ") +
               "' in that folder: it names the line and column of what is wrong";
    default:
        break;
    }
    // The same numbers that ErrorMeaning words as device failures, so a change of the range
    // belongs in both.
    if (number >= 150 && number <= 181)
    {
        return "check the disk or device that holds the folder, then run again";
    }
    return "report it with the error line";
}

} // namespace

std::string ErrorMeaning(int number)
{
    switch (number)
    {
    case 2:
        return "the file does not exist";
    case 3:
        return "the directory part of the name names no directory";
    case 4:
        return "no free file handle is left";
    case 5:
        return "access refused (a read-only file or file system, no permission, or a directory where a file "
               "is "
               "meant)";
    case 6:
        return "invalid file handle";
    case 101:
        return "the disk is full: the file system took fewer characters than it was handed";
    case 103:
        return "the file is not open";
    case 104:
        return "the file is not open for reading";
    case 105:
        return "the file is not open for writing";
    case 106:
        return "a token that is not a number, or a count above what the program holds";
    case 150:
        return "device failure: disk write-protected";
    case 151:
        return "device failure: bad unit";
    case 152:
        return "device failure: drive not ready";
    case 153:
        return "device failure: bad command";
    case 154:
        return "device failure: data error";
    case 155:
        return "device failure: bad request length";
    case 156:
        return "device failure: seek error";
    case 157:
        return "device failure: bad media type";
    case 158:
        return "device failure: sector not found";
    case 159:
        return "device failure: printer out of paper";
    case 160:
        return "device failure: write fault";
    case 161:
        return "device failure: read fault";
    case 162:
        return "device failure: general failure";
    default:
        break;
    }
    // Numbers 150 to 162 have returned above, so this takes the rest of the device range: 163
    // gives code 13.
    if (number > 162 && number <= 181)
    {
        return "device failure: the device's error code " + std::to_string(number - 150);
    }
    return "a file-service error of the system";
}

int Explain(const std::string& errorLine, std::FILE* out)
{
    int number = 0;
    int source = 0;
    int line = 0;
    if (!ParseLine(errorLine, number, source, line))
    {
        std::fprintf(out, "not a run-time error line: expected 'Runtime error NNN at SSSS:OOOO.' or 'NNN at "
                          "SSSS:OOOO'\n");
        return 1;
    }
    const CheckEntry* found = nullptr;
    const CheckEntry* sameSource = nullptr;
    for (const CheckEntry& check : checks)
    {
        if (SourceNumber(check.source) == source)
        {
            // Any entry of the source will do, as only its name is printed. It tells a known
            // source with an unknown line from a source that is not known at all.
            sameSource = &check;
            if (check.line == line)
            {
                found = &check;
            }
        }
    }
    // The place is built again from the parsed numbers, so it prints as capitals even where the
    // user typed small letters.
    const std::string location = Hex4(source) + ":" + Hex4(line);
    if (found == nullptr)
    {
        if (sameSource != nullptr)
        {
            std::fprintf(
                out,
                "%s names %s, but no check stands on its line %d in this version (" BATCHPROGRAMS_VERSION
                "): the line comes from another version of the programs\n",
                location.c_str(), sameSource->source, line);
        }
        else
        {
            std::fprintf(out,
                         "%s names no source file of this version (" BATCHPROGRAMS_VERSION
                         "): the line comes from another version, or from another program\n",
                         location.c_str());
        }
        return 1;
    }
    std::fprintf(out, "program:   %s\n", Alternatives(found->programs).c_str());
    std::fprintf(out, "check:     %s, line %d (%s)\n", found->source, found->line, location.c_str());
    std::fprintf(out, "failed:    %s\n", StatementKind(*found).c_str());
    std::fprintf(out, "statement: %s\n", found->statement);
    // number had no part in the lookup, so it is explained even where this check would not give
    // it.
    std::fprintf(out, "error %03d: %s\n", number, ErrorMeaning(number).c_str());
    if (*found->file != '\0')
    {
        std::fprintf(out, "file:      %s\n", found->file);
    }
    std::fprintf(out, "what to do: %s\n", Advice(number, *found).c_str());
    return 0;
}
