/*
 * Holds the check tables and the list of operations that can fail, and finds an operation's call
 * in a statement's text. The rows come from included files, one for each version, and the counts
 * are taken from the arrays, so a new row needs no other change.
 */
#include "batchprograms/explain/CheckTable.h"

#include <cctype>
#include <cstring>
#include <iterator>

namespace
{

const CheckEntry currentChecks[] = {
#include "batchprograms/explain/checks/current.inc"
};

const CheckEntry checks1_0_0[] = {
#include "batchprograms/explain/checks/1.0.0.inc"
};

bool NamePart(char character)
{
    return std::isalnum(static_cast<unsigned char>(character)) || character == '_';
}

} // namespace

// The order matters: Explain takes entry 0 for this tree's version and keeps the earliest table's
// copy of a check that several versions share.
const CheckTable checkTables[] = {
    {BATCHPROGRAMS_VERSION, currentChecks, std::size(currentChecks)},
    {"1.0.0", checks1_0_0, std::size(checks1_0_0)},
};
const std::size_t checkTableCount = std::size(checkTables);

// WriteLabels writes a line of four labels; FromRoman refuses a numeral.
const Operation operations[] = {
    {"OpenRead", Step::Open},           {"OpenWrite", Step::Create},  {"ReadInt", Step::ReadNumber},
    {"ReadRest", Step::ReadLine},       {"SkipLine", Step::ReadLine}, {"WriteInt", Step::Write},
    {"WriteChar", Step::Write},         {"WriteText", Step::Write},   {"EndLine", Step::Write},
    {"WriteLabels", Step::Write},       {"CloseFile", Step::Close},   {"RefuseInput", Step::RefuseCount},
    {"FromRoman", Step::RefuseNumeral},
};
const std::size_t operationCount = std::size(operations);

const Operation* OperationAt(const std::string& text, std::size_t at)
{
    if (at > 0 && NamePart(text[at - 1]))
    {
        return nullptr;
    }
    for (const Operation& operation : operations)
    {
        // The "(" must follow at once, so a longer name that begins with an operation's name does
        // not match.
        const std::size_t length = std::strlen(operation.name);
        if (text.compare(at, length, operation.name) == 0 && at + length < text.size() &&
            text[at + length] == '(')
        {
            return &operation;
        }
    }
    return nullptr;
}
