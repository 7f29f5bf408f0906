// Whole runs of chains: every line names a C item, a B item and an A item by
// positive numbers within the tables, the C items ascending; a failure comes
// only from a header or count token, before output.txt is created. The output
// of a run is the output of a plain version of the program that reads through
// the reading model and copies every line and number text.
// A second run of the same input with one file-service call failing ends
// with that failure (CheckUnderFault).
#include "LineNumbers.h"
#include "ProgramRun.h"

#define main ChainsMain
#include "chains/chains.cpp"
#undef main

#include "ReadingModel.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

void ResetGlobals()
{
    file = TextFile{};
    countA = countB = countC = relationCount = 0;
    std::fill(std::begin(aOfB), std::end(aOfB), 0);
    std::fill(std::begin(bOfC), std::end(bOfC), 0);
    relationLine = LineView{};
    highLetter = lowLetter = 0;
    highNumber = lowNumber = RelationNumber{};
}

// The value of a number text as ParseInt gives it.
int NumberText(const std::string& text)
{
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    int value = 0;
    std::size_t stop = 0;
    return ModelConvert(text.substr(start), value, stop) ? value : 0;
}

// One pass over the relation lines: the letters and numbers of each line, as
// the line's split gives them, to visit.
template <typename Visit> void ModelPass(const std::uint8_t* data, std::size_t size, Visit visit)
{
    ReadingModel model = ModelOpen(data, size);
    int value = 0;
    for (int header = 0; header < 3; ++header)
    {
        ModelReadInt(model, value);
    }
    ModelSkipLine(model);
    ModelReadInt(model, value);
    ModelSkipLine(model);
    const int lines = value;
    for (int i = 1; i <= lines; ++i)
    {
        const std::string line = ModelReadRest(model);
        ModelSkipLine(model);
        const std::size_t blank = line.find(' ');
        const std::size_t p = blank == std::string::npos ? 0 : blank + 1;
        const unsigned char first = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
        const unsigned char second = p + 1 <= line.size() ? static_cast<unsigned char>(line[p]) : 0;
        const std::string firstText = p > 2 ? line.substr(1, p - 2) : "";
        const std::string secondText = p + 2 <= line.size() ? line.substr(p + 1) : "";
        if (second < first)
        {
            visit(first, NumberText(firstText), second, NumberText(secondText));
        }
        else
        {
            visit(second, NumberText(secondText), first, NumberText(firstText));
        }
    }
}

// The output of an input that the program reads to the end.
std::string ModelOutput(const std::uint8_t* data, std::size_t size)
{
    ReadingModel model = ModelOpen(data, size);
    int countB = 0;
    int countC = 0;
    ModelReadInt(model, countB);
    ModelReadInt(model, countB);
    ModelReadInt(model, countC);
    std::vector<int> aOf(MaxChainItems + 1, 0);
    std::vector<int> bOf(MaxChainItems + 1, 0);
    const auto inTable = [](int number) { return number >= 1 && number <= MaxChainItems; };
    ModelPass(data, size,
              [&](unsigned char high, int highValue, unsigned char low, int lowValue)
              {
                  if (high == 'B' && low == 'A' && inTable(highValue) && aOf[highValue] == 0)
                  {
                      aOf[highValue] = lowValue;
                  }
              });
    ModelPass(data, size,
              [&](unsigned char high, int highValue, unsigned char low, int lowValue)
              {
                  if (high == 'C' && low == 'A' && inTable(highValue))
                  {
                      bOf[highValue] = -1;
                  }
                  if (high == 'C' && low == 'B' && inTable(highValue) && bOf[highValue] == 0)
                  {
                      bOf[highValue] = lowValue;
                  }
              });
    std::string output;
    for (int c = 1; c <= countC; ++c)
    {
        if (bOf[c] > 0 && bOf[c] <= MaxChainItems && aOf[bOf[c]] > 0)
        {
            output += "C" + std::to_string(c) + " B" + std::to_string(bOf[c]) + " A" +
                      std::to_string(aOf[bOf[c]]) + "\r\n";
        }
    }
    return output;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ProgramRun run = CheckedRun(ChainsMain, ResetGlobals, data, size);
    if (run.exitCode != 0)
    {
        if (run.exitCode != 106 || run.outputCreated)
        {
            Violation("chains fails only on a header or count token, before output.txt");
        }
        return 0;
    }
    long previousC = 0;
    for (const std::string& line : OutputLines(run.output))
    {
        const std::vector<long> numbers = LineNumbers(line, {"C", " B", " A"});
        if (numbers.size() != 3 || numbers[0] <= previousC || numbers[0] > MaxChainItems || numbers[1] < 1 ||
            numbers[1] > MaxChainItems || numbers[2] < 1 || numbers[2] > 32767)
        {
            Violation("chains wrote '" + line + "'");
        }
        previousC = numbers[0];
    }
    if (run.output != ModelOutput(data, size))
    {
        Violation("chains' output differs from the plain version's");
    }
    return 0;
}
