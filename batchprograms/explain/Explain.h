// The error explainer: turns a run-time error line of the programs into
// words, from the tables of checks of this version and of the released ones.
#pragma once

#include <cstdio>
#include <string>

// What error number means, as a short phrase; a phrase for a number that
// no operation gives, too.
std::string ErrorMeaning(int number);

// Explains one error line to out; gives 0, or 1 for a line that names no
// check, names one that cannot give its error number, or is no error line
// (said to out as well).
int Explain(const std::string& errorLine, std::FILE* out);

// Writes every check known, one a line: location, programs, source file and
// line, statement; a check of a released version that differs from this
// version's at its location is marked with that version.
void ListChecks(std::FILE* out);
