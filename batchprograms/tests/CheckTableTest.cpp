// Holds the committed table of checks to the programs' sources, so that a
// check added, moved or reformatted fails here instead of changing what
// explain says unseen:
//   checktable verify ROOT PROGRAM=SOURCE[,SOURCE...]...
//   checktable print ROOT PROGRAM=SOURCE[,SOURCE...]...
// print writes the rows the sources give, in the form of checks/*.inc, for a
// reviewer to compare or to start the table of a new release with. verify
// also holds the list of programs to the build's: each program has a row,
// and each row is a program.
#include "batchprograms/explain/CheckTable.h"
#include "batchprograms/shared/Programs.h"
#include "common/RunError.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

struct Found
{
    std::string location;
    std::string programs;
    std::string source;
    int line;
    std::string file;
    std::string statement;
};

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
    {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool EndsWith(const std::string& text, char character)
{
    return !text.empty() && text.back() == character;
}

// A call of CheckIO, on a line of its own or not.
bool IsCheck(const std::string& trimmed)
{
    return trimmed.compare(0, 2, "//") != 0 && trimmed.find("CheckIO(") != std::string::npos;
}

// Blank lines and comments take no part in a statement.
bool Skipped(const std::string& trimmed)
{
    return trimmed.empty() || trimmed.compare(0, 2, "//") == 0;
}

const Operation* FirstOperation(const std::string& text, std::size_t& at)
{
    for (at = 0; at < text.size(); ++at)
    {
        if (const Operation* operation = OperationAt(text, at))
        {
            return operation;
        }
    }
    return nullptr;
}

// The lines of the block that ends at lines[end] with its header, back to
// the end of whatever stands before it, "else" joining the block before;
// first is set to its first line.
void BlockBefore(const std::vector<std::string>& lines, int end, int& first)
{
    int depth = 0;
    int at = end;
    for (; at >= 0; --at)
    {
        const std::string trimmed = Trim(lines[at]);
        depth += static_cast<int>(std::count(trimmed.begin(), trimmed.end(), '}') -
                                  std::count(trimmed.begin(), trimmed.end(), '{'));
        if (depth == 0)
        {
            break;
        }
    }
    // The header: the lines above the opening brace that end no statement.
    while (at > 0)
    {
        const std::string above = Trim(lines[at - 1]);
        if (Skipped(above) || IsCheck(above) || EndsWith(above, ';') || EndsWith(above, '{') ||
            EndsWith(above, '}'))
        {
            break;
        }
        --at;
    }
    if (at > 0 && Trim(lines[at]).compare(0, 4, "else") == 0 && EndsWith(Trim(lines[at - 1]), '}'))
    {
        BlockBefore(lines, at - 1, at);
    }
    first = std::max(at, 0);
}

// The statement a check at lines[check] follows: back to the check before it
// or to the brace that opens its block, a whole block taken in when it holds
// no check, and without what comes before the first operation (a sort, a
// loop that clears a table).
std::string StatementBefore(const std::vector<std::string>& lines, int check)
{
    // The statements, the nearest first.
    std::vector<std::string> items;
    for (int index = check - 1; index >= 0;)
    {
        const std::string trimmed = Trim(lines[index]);
        if (Skipped(trimmed))
        {
            --index;
            continue;
        }
        if (IsCheck(trimmed) || EndsWith(trimmed, '{'))
        {
            break;
        }
        if (EndsWith(trimmed, '}'))
        {
            int first = index;
            BlockBefore(lines, index, first);
            std::string block;
            bool holdsCheck = false;
            for (int at = first; at <= index; ++at)
            {
                const std::string part = Trim(lines[at]);
                holdsCheck = holdsCheck || IsCheck(part);
                if (!Skipped(part))
                {
                    block += (block.empty() ? "" : " ") + part;
                }
            }
            if (holdsCheck)
            {
                break;
            }
            items.push_back(block);
            index = first - 1;
            continue;
        }
        // A line that ends no statement is the start of the one below it.
        if (!items.empty() && !EndsWith(trimmed, ';'))
        {
            items.back() = trimmed + " " + items.back();
        }
        else
        {
            items.push_back(trimmed);
        }
        --index;
    }
    std::size_t at = 0;
    while (!items.empty() && FirstOperation(items.back(), at) == nullptr)
    {
        items.pop_back();
    }
    std::string statement;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
    {
        statement += (statement.empty() ? "" : " ") + *item;
    }
    return statement;
}

// The name of a call's first argument, at text[open] just after its "(".
std::string FirstArgument(const std::string& text, std::size_t open)
{
    const std::size_t end = text.find_first_of(",)", open);
    return Trim(text.substr(open, end - open));
}

// The file a statement works on: the one its first operation names or was
// last opened under; for a refusal, the file last opened for reading, where
// the refused value came from.
std::string FileOf(const std::vector<std::string>& lines, int check, const std::string& statement)
{
    std::size_t at = 0;
    const Operation* operation = FirstOperation(statement, at);
    if (operation == nullptr)
    {
        return "";
    }
    const std::size_t open = at + std::string(operation->name).size() + 1;
    const bool refusal = operation->step == Step::RefuseCount || operation->step == Step::RefuseNumeral;
    const std::string variable = refusal ? "" : FirstArgument(statement, open);
    std::string file;
    const std::string openers[] = {"OpenRead(", "OpenWrite("};
    for (int index = 0; index < check; ++index)
    {
        if (lines[index].find("Open") == std::string::npos)
        {
            continue;
        }
        for (const std::string& opener : openers)
        {
            const std::size_t call = lines[index].find(opener);
            if (call == std::string::npos || (refusal && opener != "OpenRead("))
            {
                continue;
            }
            const std::size_t argument = call + opener.size();
            if (!refusal && FirstArgument(lines[index], argument) != variable)
            {
                continue;
            }
            const std::size_t quote = lines[index].find('"', argument);
            const std::size_t close = lines[index].find('"', quote + 1);
            if (quote != std::string::npos && close != std::string::npos)
            {
                file = lines[index].substr(quote + 1, close - quote - 1);
            }
        }
    }
    return file;
}

std::string Location(const std::string& source, int line)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", SourceNumber(source.c_str()), static_cast<unsigned>(line));
    return text;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream stream(path);
    if (!stream)
    {
        return false;
    }
    for (std::string line; std::getline(stream, line);)
    {
        lines.push_back(line);
    }
    return !stream.bad();
}

// The checks of the sources given as PROGRAM=SOURCE,SOURCE arguments, by
// source and line; false when a source cannot be read.
bool FindChecks(const std::string& root, int count, char** arguments, std::vector<Found>& found)
{
    std::map<std::string, std::string> programsOf;
    for (int index = 0; index < count; ++index)
    {
        const std::string argument = arguments[index];
        const std::size_t equals = argument.find('=');
        const std::string program = argument.substr(0, equals);
        for (std::size_t start = equals + 1; start <= argument.size();)
        {
            std::size_t end = argument.find(',', start);
            end = end == std::string::npos ? argument.size() : end;
            std::string source = argument.substr(start, end - start);
            if (source.compare(0, root.size() + 1, root + "/") == 0)
            {
                source = source.substr(root.size() + 1);
            }
            if (!source.empty())
            {
                std::string& programs = programsOf[source];
                programs += (programs.empty() ? "" : " ") + program;
            }
            start = end + 1;
        }
    }
    for (const auto& [source, programs] : programsOf)
    {
        std::vector<std::string> lines;
        if (!ReadLines(root + "/" + source, lines))
        {
            std::printf("%s: cannot be read\n", source.c_str());
            return false;
        }
        for (int index = 0; index < static_cast<int>(lines.size()); ++index)
        {
            if (IsCheck(Trim(lines[index])))
            {
                const std::string statement = StatementBefore(lines, index);
                found.push_back({Location(source, index + 1), programs, source, index + 1,
                                 FileOf(lines, index, statement), statement});
            }
        }
    }
    return true;
}

std::string Literal(const std::string& text)
{
    std::string literal = "\"";
    for (const char character : text)
    {
        if (character == '"' || character == '\\')
        {
            literal += '\\';
        }
        literal += character;
    }
    return literal + "\"";
}

void Print(const std::vector<Found>& found)
{
    for (const Found& check : found)
    {
        std::printf("{%s, %s, %s, %d, %s, %s},\n", Literal(check.location).c_str(),
                    Literal(check.programs).c_str(), Literal(check.source).c_str(), check.line,
                    Literal(check.file).c_str(), Literal(check.statement).c_str());
    }
}

int problems = 0;

void Problem(const std::string& where, const std::string& what)
{
    std::printf("%s: %s\n", where.c_str(), what.c_str());
    ++problems;
}

void Differs(const std::string& where, const char* field, const std::string& table, const std::string& source)
{
    if (table != source)
    {
        Problem(where,
                std::string(field) + " in the table: '" + table + "'; in the source: '" + source + "'");
    }
}

// Each table on its own: every location is its source and line, every
// statement holds an operation whose failure it reports.
void VerifyTable(const CheckTable& table)
{
    for (std::size_t index = 0; index < table.count; ++index)
    {
        const CheckEntry& check = table.checks[index];
        const std::string where =
            std::string(table.version) + " " + check.source + ":" + std::to_string(check.line);
        Differs(where, "location", check.location, Location(check.source, check.line));
        std::size_t at = 0;
        if (FirstOperation(check.statement, at) == nullptr)
        {
            Problem(where, "the statement calls no operation that can fail");
        }
        if (*check.file == '\0')
        {
            Problem(where, "no file is named");
        }
    }
}

void Verify(const std::vector<Found>& found)
{
    for (std::size_t index = 0; index < checkTableCount; ++index)
    {
        VerifyTable(checkTables[index]);
    }
    const CheckTable& current = checkTables[0];
    std::map<std::uint16_t, std::string> sourceOf;
    for (const Found& check : found)
    {
        const std::string where = check.source + ":" + std::to_string(check.line);
        const std::uint16_t number = SourceNumber(check.source.c_str());
        const std::string name = check.source.substr(check.source.rfind('/') + 1);
        const auto [known, added] = sourceOf.emplace(number, name);
        if (!added && known->second != name)
        {
            Problem(where, "its file has the number of " + known->second + " in error lines");
        }
        const CheckEntry* entry = nullptr;
        for (std::size_t row = 0; row < current.count; ++row)
        {
            if (current.checks[row].source == check.source && current.checks[row].line == check.line)
            {
                entry = &current.checks[row];
            }
        }
        if (entry == nullptr)
        {
            Problem(where, "a check without an entry in batchprograms/explain/checks/current.inc: '" +
                               check.statement + "'");
            continue;
        }
        Differs(where, "statement", entry->statement, check.statement);
        Differs(where, "programs", entry->programs, check.programs);
        Differs(where, "file", entry->file, check.file);
    }
    for (std::size_t row = 0; row < current.count; ++row)
    {
        const CheckEntry& entry = current.checks[row];
        const bool standing = std::any_of(
            found.begin(), found.end(),
            [&](const Found& check) { return check.source == entry.source && check.line == entry.line; });
        if (!standing)
        {
            Problem(std::string(entry.source) + ":" + std::to_string(entry.line),
                    "the table has an entry, but no check stands on the line");
        }
    }
}

// Each program of the build has a row in the list of programs, and each row
// names a program of the build.
void VerifyRows(int count, char** programs)
{
    std::vector<std::string> built;
    for (int index = 0; index < count; ++index)
    {
        const std::string argument = programs[index];
        built.push_back(argument.substr(0, argument.find('=')));
        Program program = Program::Chains;
        if (!ProgramNamed(built.back(), program))
        {
            Problem("batchprograms/shared/Programs.cpp",
                    built.back() + " is a program of the build without a row");
        }
    }
    for (const ProgramRow& row : ProgramRows())
    {
        if (std::find(built.begin(), built.end(), row.name) == built.end())
        {
            Problem("batchprograms/shared/Programs.cpp",
                    std::string(row.name) + " has a row but is no program of the build");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::string(argv[1]) != "verify" && std::string(argv[1]) != "print"))
    {
        std::fputs("usage: checktable verify|print ROOT PROGRAM=SOURCE[,SOURCE...]...\n", stderr);
        return 2;
    }
    std::vector<Found> found;
    if (!FindChecks(argv[2], argc - 3, argv + 3, found))
    {
        return 1;
    }
    if (std::string(argv[1]) == "print")
    {
        Print(found);
        return 0;
    }
    if (found.empty())
    {
        Problem(argv[2], "no check found in the sources given");
    }
    Verify(found);
    VerifyRows(argc - 3, argv + 3);
    if (problems == 0)
    {
        std::printf("%zu checks, each as the table has it\n", found.size());
    }
    return problems == 0 ? 0 : 1;
}
