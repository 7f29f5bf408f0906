// The error explainer: turns a run-time error line of this version's
// programs into words, from a table of the checks built in at build time.
#pragma once

#include <cstdio>
#include <string>

// What error number means, as a short phrase; a phrase for a number that
// no operation gives, too.
std::string ErrorMeaning(int number);

// Explains one error line to out; gives 0, or 1 for a line that names no
// check of this version or is no error line (said to out as well).
int Explain(const std::string& errorLine, std::FILE* out);
