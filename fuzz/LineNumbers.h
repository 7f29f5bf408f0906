// Splits the lines of a program's output.txt into their parts, for the rules
// the fuzz targets check.
#pragma once

#include <string>
#include <vector>

// The lines of an output without their CR LF; the last line must have one.
std::vector<std::string> OutputLines(const std::string& output);

// The numbers of a line of decimal numbers separated by single blanks, each
// after the prefix that stands in front of it; stops the process when the
// line has another form.
std::vector<long> LineNumbers(const std::string& line, const std::vector<std::string>& prefixes);
