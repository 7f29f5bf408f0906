// The one list of the programs that the tool knows, a row each: its name,
// its check and its picture. The commands, their help and the page take the
// programs from here; a program of the build without a row fails the test
// of the table of checks. docs/adding-a-program.md has the steps.
#pragma once

#include <string>
#include <vector>

class Reader;
struct InputText;
struct PictureDrawing;

// The programs by the place of their rows.
enum class Program
{
    Chains,
    Rects,
    AxisRects,
    ToRoman,
    FromRoman,
    Members,
};

// What drawing a folder's input came to: the error the program would stop
// on while reading, 0 when it reads to the end, and whether it refuses a
// count above its table.
struct PictureReading
{
    int error = 0;
    bool refused = false;
};

// The numbers of one line of output.txt, a letter ahead of one left out.
using OutputLine = std::vector<int>;

// What a program's line ends mean to the byte scan.
enum class LineReading
{
    // It reads lines, whose ends it misses at an LF alone.
    Lines,
    // It reads its first number only, across an LF as across a blank.
    FirstNumber,
    // It reads its first line only, as one text.
    FirstLine,
};

struct ProgramRow
{
    Program program;
    const char* name;
    // Reads input.txt through the program's reading model and reports.
    void (*check)(Reader& reader);
    // Draws from input.txt and, when there is one, output.txt; null for a
    // program whose output is one number or numeral, which a picture would
    // not make clearer.
    PictureReading (*picture)(PictureDrawing& drawing, InputText& text, const char* name,
                              const std::vector<OutputLine>* output);
    // What the program reads from an empty input.txt, and writes.
    const char* empty;
    LineReading lineReading;
};

// The program of that name; false for a name that no row has.
bool ProgramNamed(const std::string& name, Program& program);

// Every row, in the order of Program.
const std::vector<ProgramRow>& ProgramRows();

// The row of a program.
const ProgramRow& RowOf(Program program);

// The names of the rows, for a help text: "a, b, c or d" with the
// conjunction given; only those with a picture when pictured.
std::string ProgramNames(const char* conjunction, bool pictured = false);
