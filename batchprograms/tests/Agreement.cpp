// Runs the checker and the real program over generated input files and
// counts where their verdicts disagree:
//   agreement BIN FILES SEED [PROGRAM...]
// A program that stops with an error must meet a checker error of the same
// number at a token of the file; a checker error means the program stops; a
// file with LF line ends alone, a byte-order mark or an early code 26 gets
// a finding. A file with notes and nothing else must give the same result,
// exit code and output.txt, as its plain reading: the file with the fix of
// each finding applied, its codes 26 taken out as an editor shows them, and
// for fromroman the separators around its numeral left out. Exit status 1
// when any file disagrees. The warnings of the byte scan that have a fix are
// repaired the same way and counted by whether the result changed: those
// are warnings because the change cannot be decided in general, so a same
// result there is no disagreement. The picture is held to the program too:
// after a run that ends 0, what show draws of the file is what the program
// read (see PictureDisagreement).
#include "batchprograms/check/Check.h"
#include "batchprograms/shared/Programs.h"
#include "batchprograms/show/Picture.h"
#include "batchprograms/tests/Report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Draws from this one sequence decide all test input, so a run repeats only with the same seed,
// file count and program list, since the sequence runs on from one program to the next. For each
// file, main has one of the writers below build a text, often damages it with Mutate, takes the
// checker's report, then runs the real program on the same bytes. Disagreement compares the two
// verdicts. Where the report allows it, PlainReading repairs the text and a second run shows
// whether the result stays the same.
std::mt19937 generator;

// Gives 0 to bound - 1. The bound must be positive, as a zero would divide by zero.
int Below(int bound)
{
    return static_cast<int>(generator() % static_cast<unsigned>(bound));
}

bool Chance(int percent)
{
    return Below(100) < percent;
}

// A number as a user might write it, now and then at a limit of the
// programs or of the number grammar.
std::string Value(int small)
{
    // These stay strings, because forms such as +7, 007 and $7fff would be lost in an int.
    static const char* const edges[] = {"0",     "-1",    "32767", "32768", "-32768", "65535",      "65536",
                                        "70000", "$FFFF", "1000",  "1001",  "100",    "101",        "5000",
                                        "5001",  "500",   "501",   "+7",    "007",    "2147483647", "$7fff"};
    if (Chance(5))
    {
        return edges[Below(sizeof edges / sizeof edges[0])];
    }
    // The limit itself can come up: Value(4) gives 0 to 4 here, and an edge about once in twenty
    // calls.
    return std::to_string(Below(small + 1));
}

std::string End()
{
    return Chance(90) ? "\r\n" : "\r";
}

// The line of a list's count: mostly the count itself, now and then a
// number that is not it.
std::string CountLine(int count, int percent)
{
    // The other number is drawn from 0 to count + 3, so it can fall short of the lines that
    // follow, exceed them or match by luck.
    return (Chance(percent) ? std::to_string(count) : Value(count + 3)) + End();
}

std::string ToRoman()
{
    return Value(4000) + (Chance(20) ? " apples" : "") + End();
}

std::string FromRoman()
{
    static const char letters[] = "IVXLCDMIVXLCDMIVXLCDMivx \t?";
    std::string numeral;
    const int length = Below(16);
    for (int i = 0; i < length; ++i)
    {
        // The first 14 places hold the seven capital numerals twice. With its closing zero the
        // array has 21 bytes, so sizeof letters - 15 is 6 and the rare pick takes places 14 to 19,
        // never the zero.
        numeral += Chance(95) ? letters[Below(14)] : letters[14 + Below(sizeof letters - 15)];
    }
    // The second line, when there is one, tests what follows the numeral's own line.
    return numeral + End() + (Chance(20) ? "IV" + End() : "");
}

std::string Chains()
{
    const int items = 1 + Below(12);
    const int lines = Below(30);
    std::string text = Value(items) + " " + Value(items) + " " + Value(items) + End();
    text += CountLine(lines, 80);
    static const char* const pairs[] = {"BA", "CA", "CB", "AB", "AC", "BC", "ba", "BB", "Cb"};
    for (int i = 0; i < lines; ++i)
    {
        // The last three pairs, in lower case or with a letter repeated, come only from the pick
        // among all nine: 15 percent of the lines times 3 in 9, about one line in twenty.
        const char* pair = Chance(85) ? pairs[Below(6)] : pairs[Below(9)];
        text += pair[0] + Value(items) + (Chance(95) ? " " : "  ") + pair[1] + Value(items);
        text += Chance(5) ? " " : "";
        text += End();
    }
    return text;
}

std::string Points()
{
    const int count = Below(20);
    std::string text = CountLine(count, 85);
    for (int i = 0; i < count; ++i)
    {
        text += Value(4);
        // One line in twenty keeps a single number, so that a pair is split over lines or the file
        // runs short.
        if (Chance(95))
        {
            text += ' ';
            text += Value(4);
        }
        text += End();
    }
    return text;
}

std::string Members()
{
    const int count = Below(15);
    std::string text = CountLine(count, 85);
    for (int i = 0; i < count; ++i)
    {
        if (Chance(40))
        {
            // This line has a 1 and no member count, unlike the lines built below.
            text += '1';
            text += End();
            continue;
        }
        const int members = Below(5);
        text += std::to_string(Below(4)) + " " + (Chance(90) ? std::to_string(members) : Value(members + 2));
        // The chance is drawn anew at each test of the condition, but it matters only when j is
        // members - 1: there, one time in ten, the last member is left out although the count
        // before it was already written.
        for (int j = 0; j < members - (Chance(10) ? 1 : 0); ++j)
        {
            text += ' ';
            // Members range up to count + 1, one above the number of lines meant to follow.
            text += Value(count + 1);
        }
        text += End();
    }
    return text;
}

// Ordinary mistakes and damage, none to three of them.
void Mutate(std::string& text)
{
    static const char* const badTokens[] = {"x",     "1.0",  "$",          "-",  "2147483648",
                                            "12abc", "0x1F", "$100000000", "+-5"};
    const int count = Below(4);
    for (int step = 0; step < count; ++step)
    {
        // The position is an index of an existing character, or 0 in an empty text, which the
        // insertions below accept as well.
        const std::size_t at =
            text.empty() ? 0 : static_cast<std::size_t>(Below(static_cast<int>(text.size())));
        switch (Below(11))
        {
        case 0:
            // The search goes on from the place of the removed CR, where the LF now stands, so CR
            // CR LF loses one CR and keeps the other.
            for (std::size_t found = text.find("\r\n"); found != std::string::npos;
                 found = text.find("\r\n", found))
            {
                text.erase(found, 1);
            }
            break;
        case 1:
            text.insert(0, Chance(80) ? "\xEF\xBB\xBF" : "\xFF\xFE");
            break;
        case 2:
            text.insert(at, 1, '\0');
            break;
        case 3:
            text.insert(at, 1, '\x1A');
            break;
        case 4:
        {
            // Only one digit is replaced and its neighbours stay: 12 hit at its first digit by x
            // becomes x2.
            const std::size_t digit = text.find_first_of("0123456789", at);
            if (digit != std::string::npos)
            {
                text.replace(digit, 1, badTokens[Below(sizeof badTokens / sizeof badTokens[0])]);
            }
            break;
        }
        case 5:
        {
            static const char* const huge[] = {"1001", "101", "5001", "501", "65636", "40000", "32767"};
            // The number goes before everything else, so it is read where the first number was and
            // the old numbers move back by one.
            text.insert(0, std::string(huge[Below(7)]) + (Chance(50) ? " " : "\r\n"));
            break;
        }
        case 6:
            // The position lies inside the text, so at least one character goes, and position 0
            // leaves an empty file.
            text.resize(at);
            break;
        case 7:
            // The run is 256 to 355 characters long, all the same.
            text.insert(at, std::string(256 + Below(100), Chance(50) ? '0' : 'I'));
            break;
        case 8:
        {
            const std::size_t found = text.find("\r\n", at);
            if (found != std::string::npos)
            {
                // This turns one CR LF into CR CR LF, the form PlainReading reduces again.
                text.insert(found, 1, '\r');
            }
            break;
        }
        case 9:
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            {
                text.pop_back();
            }
            break;
        default:
            // An empty text has no character to overwrite.
            if (!text.empty())
            {
                text[at] = static_cast<char>(Below(256));
            }
            break;
        }
    }
}

// The findings of each weight in a report.
struct Weights
{
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};

// Counts by the words in each line of the report, at most once a line for each weight.
Weights WeightsOf(const std::string& report)
{
    Weights weights;
    for (std::size_t at = 0; at < report.size();)
    {
        // A last line without a newline makes find return npos, which min turns into the end of
        // the report.
        const std::size_t end = std::min(report.find('\n', at), report.size());
        const std::string line = report.substr(at, end - at);
        // A fix line belongs to the finding above it and must not count as one of its own.
        if (line.rfind("  fix: ", 0) != 0)
        {
            weights.errors += line.find(": error: ") != std::string::npos ? 1 : 0;
            weights.warnings += line.find(": warning: ") != std::string::npos ? 1 : 0;
            weights.notes += line.find(": note: ") != std::string::npos ? 1 : 0;
        }
        at = end + 1;
    }
    return weights;
}

// Every match of from replaced by to, left to right.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text. Otherwise replacing LF by CR LF would find its
    // own LF again and never end. For the same reason, from must not be empty.
    for (std::size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, found + to.size()))
    {
        text.replace(found, from.size(), to);
    }
    return text;
}

// The file as the user plainly wrote it, by the findings of its report: see
// the head of the file. Sets repaired when a warning had a repair here.
std::string PlainReading(Program program, std::string text, const std::string& report, bool& repaired)
{
    repaired = false;
    // Tells whether the report has these words, and sets repaired when the line they first stand
    // on is a warning. Asking is therefore not free of effect: ask only where a repair follows.
    const auto named = [&report, &repaired](const char* words)
    {
        const std::size_t found = report.find(words);
        if (found == std::string::npos)
        {
            return false;
        }
        const std::size_t newline = report.rfind('\n', found);
        const std::size_t lineStart = newline == std::string::npos ? 0 : newline + 1;
        repaired =
            repaired || report.substr(lineStart, found - lineStart).find(": warning: ") != std::string::npos;
        return true;
    };
    if (named("a code 26 ends the readable text"))
    {
        // The codes 26 go first, so that the line end added further down lands at the end of the
        // whole text and not before one of them.
        text = Replaced(text, "\x1A", "");
    }
    if (named("UTF-8 byte-order mark"))
    {
        // Three bytes are the length of the UTF-8 mark; the two-byte mark FF FE is not taken out
        // here.
        text.erase(0, 3);
    }
    if (named("with LF alone"))
    {
        // The first pass also gives a second CR to lines that were already right, and the outer
        // pass takes it back: a LF b CR LF becomes a CR LF b CR CR LF, then a CR LF b CR LF.
        text = Replaced(Replaced(text, "\n", "\r\n"), "\r\r\n", "\r\n");
    }
    if (named("CR CR, the first here"))
    {
        std::string single;
        for (std::size_t at = 0; at < text.size(); ++at)
        {
            // A CR is kept only when the character before it in the old text is no CR, so a run of
            // any length shrinks to one.
            if (text[at] != '\r' || at == 0 || text[at - 1] != '\r')
            {
                single += text[at];
            }
        }
        text = single;
    }
    if (named("the last line has no line end"))
    {
        // A code 26 still present closes the text, so the line end goes in front of it: 5 and code
        // 26 become 5, CR LF and code 26. Without one, min gives the end of the text.
        text.insert(std::min(text.find('\x1A'), text.size()), "\r\n");
    }
    // The program is tested first, so that the words cannot set repaired for a program that gets
    // no repair here.
    if (program == Program::FromRoman && named("passes over them, around the numeral"))
    {
        const std::size_t lineEnd = std::min(text.find('\r'), text.size());
        std::size_t first = 0;
        std::size_t last = lineEnd;
        // Without the cast, bytes from 128 up would be negative where char is signed, and would be
        // cut off as separators. Two spaces, IV, a space and CR LF give first 2 and last 4, which
        // leaves IV and CR LF.
        while (first < lineEnd && static_cast<unsigned char>(text[first]) <= 32)
        {
            ++first;
        }
        while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        {
            --last;
        }
        text = text.substr(first, last - first) + text.substr(lineEnd);
    }
    return text;
}

// The result of a run: its exit code and output.txt, or "(none)".
struct Result
{
    int exitCode = 0;
    std::string output;
    // Two results are the same only when both the exit code and every byte of the output match.
    bool operator==(const Result&) const = default;
};

// Runs the program with the folder as its current one and its messages discarded. The path of the
// binary must be absolute, because the child changes folder before it starts it.
int Run(const std::string& binary, const fs::path& folder)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (chdir(folder.c_str()) != 0)
        {
            // The child leaves by _exit, so that it does not write out the parent's buffered
            // output a second time. Codes 126 and 127 reach the caller as if the program had ended
            // with them.
            _exit(126);
        }
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, 1);
        dup2(nothing, 2);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A program killed by a signal gives -1, which is not 0 and so counts as stopped with an
    // error.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The character at line and column, lines ended by CR LF, CR or LF; -1 past
// the file.
int CharacterAt(const std::string& text, long line, long column)
{
    std::size_t at = 0;
    for (long current = 1; current < line && at < text.size(); ++at)
    {
        if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
        {
            ++current;
        }
    }
    at += static_cast<std::size_t>(column - 1);
    // The column is not held to its line, so one too large reaches into the next. The cast keeps
    // bytes from 128 up apart from -1.
    return at < text.size() ? static_cast<unsigned char>(text[at]) : -1;
}

// Why the verdicts disagree, or empty.
std::string Disagreement(const std::string& input, const std::string& report, int exitCode,
                         const std::string& path)
{
    const bool warned = !report.empty();
    std::size_t errorAt = report.find(": error: ");
    const bool error = errorAt != std::string::npos;
    if (exitCode != 0 && !error)
    {
        return "the program ends with " + std::to_string(exitCode) + ", the checker reports no error";
    }
    if (exitCode == 0 && error)
    {
        return "the checker reports an error, the program ends with 0";
    }
    if (error)
    {
        const std::size_t number = report.find("with error ", errorAt);
        // The number starts 11 characters on, the length of the words searched for, and atoi stops
        // at the first character after its digits.
        if (number == std::string::npos || std::atoi(report.c_str() + number + 11) != exitCode)
        {
            return "the checker's error number is not the program's " + std::to_string(exitCode);
        }
        long line = 0;
        long column = 0;
        const std::size_t lineStart =
            report.rfind('\n', errorAt) == std::string::npos ? 0 : report.rfind('\n', errorAt) + 1;
        // The line of the report starts with the path, so line and column are read right after it.
        // The path given must be the one the checker writes, or the scan reads at the wrong place.
        if (std::sscanf(report.c_str() + lineStart + path.size(), ":%ld:%ld:", &line, &column) != 2)
        {
            return "the checker's error names no line";
        }
        const int character = CharacterAt(input, line, column);
        // The -1 for a place past the end of the file is caught here too, as it is below 32.
        if (character <= 32 || character == 26)
        {
            return "the checker's error names a place that holds no token";
        }
    }
    bool bareLineFeed = false;
    for (std::size_t at = 0; at < input.size(); ++at)
    {
        // An LF counts as bare at the very start of the file or after anything but a CR.
        bareLineFeed = bareLineFeed || (input[at] == '\n' && (at == 0 || input[at - 1] != '\r'));
    }
    const bool mark = input.rfind("\xEF\xBB\xBF", 0) == 0 || input.rfind("\xFF\xFE", 0) == 0;
    const std::size_t eof = input.find('\x1A');
    // A code 26 as the last byte is the usual end of a text and needs no finding; one with
    // anything after it does.
    const bool early = eof != std::string::npos && eof + 1 < input.size();
    if ((bareLineFeed || mark || early) && !warned)
    {
        return "no finding for LF line ends, a byte-order mark or an early code 26";
    }
    return {};
}

// The picture of the folder as show writes it, with or without the
// output.txt there.
std::string PictureOf(Program program, const fs::path& folder)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    std::FILE* notes = std::fopen("/dev/null", "w");
    ShowFolder(program, folder.string(), out, notes);
    std::fclose(out);
    std::fclose(notes);
    std::string picture(text, size);
    std::free(text);
    return picture;
}

// The pieces of the picture from each start on to the end after it, one for
// each element of a class: plain searches, where a regular expression's
// recursion would run out of stack on a long picture.
std::vector<std::string> Pieces(const std::string& picture, const std::string& start, const std::string& end)
{
    std::vector<std::string> pieces;
    for (std::size_t at = picture.find(start); at != std::string::npos; at = picture.find(start, at + 1))
    {
        const std::size_t stop = picture.find(end, at);
        pieces.push_back(picture.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
    }
    return pieces;
}

// The value of the first attribute of that name in the piece, or empty.
std::string Attribute(const std::string& piece, const std::string& name)
{
    const std::size_t at = piece.find(" " + name + "=\"");
    if (at == std::string::npos)
    {
        return {};
    }
    const std::size_t first = at + name.size() + 3;
    return piece.substr(first, piece.find('"', first) - first);
}

// The words of each text element in the piece.
std::vector<std::string> Texts(const std::string& piece)
{
    std::vector<std::string> texts;
    for (const std::string& text : Pieces(piece, "<text", "</text>"))
    {
        texts.push_back(text.substr(text.find('>') + 1));
    }
    return texts;
}

// The whole numbers in the text, a minus sign taken with its digits.
std::vector<int> NumbersIn(const std::string& text)
{
    std::vector<int> numbers;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        const bool sign =
            text[at] == '-' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]));
        if (sign || std::isdigit(static_cast<unsigned char>(text[at])))
        {
            std::size_t used = 0;
            numbers.push_back(std::stoi(text.substr(at), &used));
            at += used - 1;
        }
    }
    return numbers;
}

// The numbers of each line of the program's output.txt that holds any.
std::vector<std::vector<int>> OutputNumbers(const std::string& output)
{
    std::vector<std::vector<int>> lines;
    for (std::size_t at = 0; at < output.size();)
    {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::vector<int> numbers = NumbersIn(output.substr(at, end - at));
        if (!numbers.empty())
        {
            lines.push_back(numbers);
        }
        at = end + 1;
    }
    return lines;
}

bool Near(double left, double right)
{
    return std::abs(left - right) < 0.25;
}

// Whether the picture of the file agrees with the output.txt of the run
// that ended 0, or why not. rects and axisrects: the four labels of each
// rectangle written are points drawn, at the corners of a rectangle (its
// sides on the axes for axisrects). chains, drawn without output.txt: each
// chain written runs along two relations drawn. members, drawn without
// output.txt: each item written is drawn with the members written among its
// own, in their order, and none of them drawn as an item that lists members.
std::string PictureDisagreement(Program program, const fs::path& folder, const std::string& output)
{
    const std::vector<std::vector<int>> lines = OutputNumbers(output);
    if (program == Program::Rects || program == Program::AxisRects)
    {
        const std::string picture = PictureOf(program, folder);
        std::map<int, std::pair<double, double>> points;
        // One mark for each place, with the labels of every point there.
        for (const std::string& mark : Pieces(picture, "<g class=\"point\"", "</g>"))
        {
            const std::string circle = mark.substr(mark.find("<circle"));
            for (const int label : NumbersIn(Attribute(mark, "data-labels")))
            {
                points[label] = {std::stod(Attribute(circle, "cx")), std::stod(Attribute(circle, "cy"))};
            }
        }
        for (const std::vector<int>& line : lines)
        {
            std::vector<std::pair<double, double>> corners;
            for (const int label : line)
            {
                if (points.count(label) == 0)
                {
                    return "the picture draws no point " + std::to_string(label) + " of a rectangle written";
                }
                corners.push_back(points[label]);
            }
            const auto squared = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
                return (a.first - b.first) * (a.first - b.first) +
                       (a.second - b.second) * (a.second - b.second);
            };
            // A rectangle: two diagonals of one length that halve each other.
            bool rectangle = false;
            static const int pairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
            for (const auto& pairing : pairings)
            {
                if (corners.size() != 4)
                {
                    break;
                }
                const auto& a = corners[pairing[0]];
                const auto& b = corners[pairing[1]];
                const auto& c = corners[pairing[2]];
                const auto& d = corners[pairing[3]];
                rectangle =
                    rectangle || (Near(a.first + b.first, c.first + d.first) &&
                                  Near(a.second + b.second, c.second + d.second) &&
                                  std::abs(std::sqrt(squared(a, b)) - std::sqrt(squared(c, d))) < 0.5);
            }
            for (std::size_t i = 0; rectangle && program == Program::AxisRects && i < corners.size(); ++i)
            {
                bool sharesX = false;
                bool sharesY = false;
                for (std::size_t j = 0; j < corners.size(); ++j)
                {
                    sharesX = sharesX || (j != i && Near(corners[i].first, corners[j].first));
                    sharesY = sharesY || (j != i && Near(corners[i].second, corners[j].second));
                }
                rectangle = sharesX && sharesY;
            }
            if (!rectangle)
            {
                return "the picture's points of a rectangle written are not the corners of one";
            }
        }
        return {};
    }
    fs::remove(folder / "output.txt");
    const std::string picture = PictureOf(program, folder);
    if (program == Program::Chains)
    {
        std::map<std::string, std::string> itemAt;
        for (const std::string& item : Pieces(picture, "<g class=\"item\"", "</g>"))
        {
            const std::vector<std::string> texts = Texts(item);
            itemAt[Attribute(item, "cx") + " " + Attribute(item, "cy")] = texts.empty() ? "" : texts[0];
        }
        std::set<std::pair<std::string, std::string>> relations;
        for (const std::string& path : Pieces(picture, "<path class=\"relation\"", "/>"))
        {
            // "M x y L x y"
            const std::string d = Attribute(path, "d");
            const std::size_t line = d.find(" L ");
            const std::string from = d.substr(2, line - 2);
            const std::string to = d.substr(line + 3);
            relations.insert({itemAt[from], itemAt[to]});
            relations.insert({itemAt[to], itemAt[from]});
        }
        for (const std::vector<int>& line : lines)
        {
            const std::string c = "C" + std::to_string(line.at(0));
            const std::string b = "B" + std::to_string(line.at(1));
            const std::string a = "A" + std::to_string(line.at(2));
            if (relations.count({c, b}) == 0 || relations.count({b, a}) == 0)
            {
                return "the picture draws no relation " + c + "-" + b + " or " + b + "-" + a +
                       " of a chain written";
            }
        }
        return {};
    }
    std::map<int, std::vector<int>> membersOf;
    // A row is one line: its item's box, then each member's mark.
    for (const std::string& row : Pieces(picture, "<g class=\"item\"", "\n"))
    {
        const std::vector<std::string> texts = Texts(row);
        const std::vector<int> item = texts.empty() ? std::vector<int>() : NumbersIn(texts[0]);
        std::vector<int>& members = membersOf[item.empty() ? 0 : item[0]];
        for (const std::string& member : Pieces(row, "<g class=\"member\"", "</g>"))
        {
            members.push_back(NumbersIn(Texts(member).at(0)).at(0));
        }
    }
    for (const std::vector<int>& line : lines)
    {
        const auto found = membersOf.find(line.at(0));
        if (found == membersOf.end())
        {
            return "the picture draws no item " + std::to_string(line[0]) + " written with its sum";
        }
        std::size_t at = 0;
        for (std::size_t i = 2; i < line.size(); ++i)
        {
            while (at < found->second.size() && found->second[at] != line[i])
            {
                ++at;
            }
            if (at == found->second.size() || membersOf.count(line[i]) > 0)
            {
                return "the picture draws item " + std::to_string(line[0]) + " without its member " +
                       std::to_string(line[i]) + " of kind 1";
            }
            ++at;
        }
    }
    return {};
}

Result RunOn(const std::string& binary, const fs::path& folder, const std::string& input)
{
    // An output.txt left by an earlier run would otherwise pass for the result of a program that
    // stops before writing its own.
    fs::remove_all(folder / "output.txt");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the program starts.
    std::ofstream((folder / "input.txt").string(), std::ios::binary) << input;
    Result result;
    result.exitCode = Run(binary, folder);
    std::ifstream output((folder / "output.txt").string(), std::ios::binary);
    // An output file that exists but is empty gives an empty string, which differs from one never
    // written.
    result.output = output ? std::string(std::istreambuf_iterator<char>(output), {}) : "(none)";
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: agreement BIN FILES SEED [PROGRAM...]\n");
        return 2;
    }
    const std::string bin = fs::absolute(argv[1]).string();
    const int files = std::atoi(argv[2]);
    generator.seed(static_cast<unsigned>(std::atoi(argv[3])));
    std::vector<std::string> names;
    for (int index = 4; index < argc; ++index)
    {
        names.push_back(argv[index]);
    }
    if (names.empty())
    {
        for (const ProgramRow& row : ProgramRows())
        {
            names.push_back(row.name);
        }
    }
    const fs::path folder = fs::temp_directory_path() / ("agreement-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "input.txt").string();
    long total = 0;
    long disagreements = 0;
    for (const std::string& name : names)
    {
        Program program = Program::Chains;
        if (!ProgramNamed(name, program))
        {
            std::fprintf(stderr, "agreement: no program %s\n", name.c_str());
            return 2;
        }
        long failed = 0;
        long stopped = 0;
        long warned = 0;
        long notesOnly = 0;
        long repairedWarned = 0;
        long repairedChanged = 0;
        for (int file = 0; file < files; ++file)
        {
            std::string input;
            switch (program)
            {
            case Program::Chains:
                input = Chains();
                break;
            case Program::Rects:
            case Program::AxisRects:
                input = Points();
                break;
            case Program::ToRoman:
                input = ToRoman();
                break;
            case Program::FromRoman:
                input = FromRoman();
                break;
            case Program::Members:
                input = Members();
                break;
            }
            if (Chance(70))
            {
                Mutate(input);
            }
            const std::string binary = bin + "/" + name;
            // The check first: the run leaves an output.txt, which a check
            // must find creatable as before.
            fs::remove_all(folder / "output.txt");
            std::ofstream(path, std::ios::binary) << input;
            int problems = 0;
            const std::string report = ReportOf(program, folder.string(), problems);
            const Result result = RunOn(binary, folder, input);
            const int exitCode = result.exitCode;
            stopped += exitCode != 0 ? 1 : 0;
            warned += report.empty() ? 0 : 1;
            std::string why = Disagreement(input, report, exitCode, path);
            if (why.empty() && exitCode == 0 && HasPicture(program))
            {
                why = PictureDisagreement(program, folder, result.output);
            }
            const Weights weights = WeightsOf(report);
            bool repaired = false;
            const std::string plain = PlainReading(program, input, report, repaired);
            if (why.empty() && weights.errors == 0 && weights.warnings == 0 && weights.notes > 0)
            {
                ++notesOnly;
                if (!(RunOn(binary, folder, plain) == result))
                {
                    why = "a file with notes alone gives another result than its plain reading";
                }
            }
            else if (why.empty() && weights.errors == 0 && weights.warnings > 0 && repaired)
            {
                ++repairedWarned;
                repairedChanged += RunOn(binary, folder, plain) == result ? 0 : 1;
            }
            if (!why.empty())
            {
                ++failed;
                if (failed <= 3)
                {
                    const std::string kept = (fs::temp_directory_path() /
                                              ("disagreement-" + name + "-" + std::to_string(file) + ".txt"))
                                                 .string();
                    std::ofstream(kept, std::ios::binary) << input;
                    std::printf("%s, file %d (kept as %s): %s\n%s", name.c_str(), file, kept.c_str(),
                                why.c_str(), report.c_str());
                }
            }
        }
        std::printf(
            "%-10s %6d files, %6ld stopped with an error, %6ld with a report, %6ld with notes alone, "
            "%ld disagreements; of %ld with warnings and a repair, %ld give another result repaired\n",
            name.c_str(), files, stopped, warned, notesOnly, failed, repairedWarned, repairedChanged);
        total += files;
        disagreements += failed;
    }
    fs::remove_all(folder);
    std::printf("%ld files, %ld disagreements\n", total, disagreements);
    return disagreements == 0 ? 0 : 1;
}
