// The input checker: reads a folder's input.txt the way one of the six
// programs reads it, through the same layer, and reports what would go
// wrong or quietly differ from what the user meant.
#pragma once

#include "batchprograms/shared/Programs.h"

#include <cstdio>
#include <string>
#include <vector>

// What a finding means for the program's result: an error stops it with a
// run-time error; a warning lets it run on something other than what the
// file plainly says, so that its result differs; a note changes nothing in
// the result. A finding whose effect cannot be known in general is a
// warning.
enum class Weight
{
    Note,
    Warning,
    Error,
};

struct Finding
{
    Weight weight;
    // From 1; both 0 for the file or the folder as a whole.
    long long line;
    long long column;
    std::string text;
    // A command or step that repairs it, or empty.
    std::string fix;
};

using Findings = std::vector<Finding>;

// Checks folder/input.txt, or input.txt of the current folder when folder is
// empty, and whether output.txt can be created beside it, without creating
// or changing anything. Gives the findings in the order of their places.
Findings CheckInput(Program program, const std::string& folder);

// The finding as check prints it, naming the file as folder's input.txt:
// "PATH:LINE:COLUMN: WEIGHT: TEXT", without its fix or a line end.
std::string FindingLine(const std::string& folder, const Finding& finding);

// Prints each finding to out, with its fix on a line of its own.
void PrintFindings(const std::string& folder, const Findings& findings, std::FILE* out);

// CheckInput and PrintFindings. Gives the number of findings.
int CheckFolder(Program program, const std::string& folder, std::FILE* out);

// The folder that check takes from an argument: a path whose last part is
// input.txt names its folder.
std::string CheckedFolder(const std::string& argument);
