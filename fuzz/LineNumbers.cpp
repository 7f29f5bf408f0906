/*
 * Cuts captured output into lines and a line into its numbers; both end the process through
 * Violation at the first departure from the expected form.
 */
#include "LineNumbers.h"

#include "ProgramRun.h"

std::vector<std::string> OutputLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size())
    {
        const std::size_t end = output.find("\r\n", start);
        if (end == std::string::npos)
        {
            Violation("a line without CR LF");
        }
        lines.push_back(output.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<long> LineNumbers(const std::string& line, const std::vector<std::string>& prefixes)
{
    std::vector<long> numbers;
    std::size_t at = 0;
    // Goes on until line and prefixes are both used up, so a line that stops short fails. Further
    // numbers take the last prefix: "3 14 15" with "" and " " gives 3, 14 and 15. A line with text
    // needs at least one prefix.
    for (std::size_t part = 0; at < line.size() || part < prefixes.size(); ++part)
    {
        const std::string& prefix = part < prefixes.size() ? prefixes[part] : prefixes.back();
        if (line.compare(at, prefix.size(), prefix) != 0)
        {
            Violation("the line '" + line + "' lacks '" + prefix + "'");
        }
        at += prefix.size();
        const std::size_t digits = line.find_first_not_of("0123456789", at);
        const std::size_t end = digits == std::string::npos ? line.size() : digits;
        // Five digits at most keep stol from overflowing; 0 passes, 07 does not.
        if (end == at || end - at > 5 || (line[at] == '0' && end - at > 1))
        {
            Violation("the line '" + line + "' holds a malformed number");
        }
        numbers.push_back(std::stol(line.substr(at, end - at)));
        at = end;
    }
    return numbers;
}
