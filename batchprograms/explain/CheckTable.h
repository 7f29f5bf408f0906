// The checks of the programs, one table for each released version and one for
// the sources of this tree, as committed in batchprograms/checks/; and the
// operations a check can follow. A test holds the tree's table to its sources.
#pragma once

#include <cstddef>
#include <string>

// One check of the programs' sources: a call of CheckIO.
struct CheckEntry
{
    // As the error line names it: the source file's number and the line.
    const char* location;
    // The programs that link the source, separated by blanks.
    const char* programs;
    // The source file as a path from the top of the tree.
    const char* source;
    int line;
    // The file the statement works on.
    const char* file;
    // The statement whose failure the check reports, its lines as they stand
    // in the source above the check, without comments, joined by blanks.
    const char* statement;
};

struct CheckTable
{
    const char* version;
    const CheckEntry* checks;
    std::size_t count;
};

// The tables, this tree's first, then the released versions from the newest.
extern const CheckTable checkTables[];
extern const std::size_t checkTableCount;

// What a failing operation of a statement did.
enum class Step
{
    Open,
    Create,
    ReadNumber,
    ReadLine,
    Write,
    Close,
    // A count read before, refused as above what a table holds.
    RefuseCount,
    // The numeral read before, refused for a character that is no numeral letter.
    RefuseNumeral,
};

// An operation that can fail, as a statement calls it: the layer's, or a
// program's own function that calls the layer's.
struct Operation
{
    const char* name;
    Step step;
};

extern const Operation operations[];
extern const std::size_t operationCount;

// The operation called at text[at], or nullptr: a name followed by "(" and
// not preceded by a letter, digit or underscore.
const Operation* OperationAt(const std::string& text, std::size_t at);
