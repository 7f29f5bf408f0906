// The input checker: reads a folder's input.txt the way one of the six
// programs reads it, through the same layer, and reports what would go
// wrong or quietly differ from what the user meant.
#pragma once

#include <cstdio>
#include <string>

enum class Program
{
    Chains,
    Rects,
    AxisRects,
    ToRoman,
    FromRoman,
    Members,
};

// The program of that name; false for a name that is none of the six.
bool ProgramNamed(const std::string& name, Program& program);

// Checks folder/input.txt, or input.txt of the current folder when folder is
// empty, and prints each problem to out. Gives the number of problems.
int CheckFolder(Program program, const std::string& folder, std::FILE* out);
