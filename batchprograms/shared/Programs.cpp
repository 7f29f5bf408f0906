/*
 * Keeps one table that ties each program to its name, its check, its picture and its wording, and
 * answers lookups on it. A name from outside is turned into a Program by a walk over the rows;
 * from then on the enumerator itself is the index of its row. The check and picture routines are
 * only declared here, so the table is where they are bound to a program.
 */
#include "batchprograms/shared/Programs.h"

#include "batchprograms/check/Reader.h"

// Each program's check, from the file's first character, and its picture,
// each in its own file.
void CheckChains(Reader& reader);
// Serves both rects and axisrects, which differ in their picture routine.
void CheckPoints(Reader& reader);
void CheckToRoman(Reader& reader);
void CheckFromRoman(Reader& reader);
void CheckMembers(Reader& reader);
PictureReading DrawChains(PictureDrawing& drawing, InputText& text, const char* program,
                          const std::vector<OutputLine>* output);
PictureReading DrawRectangles(PictureDrawing& drawing, InputText& text, const char* program,
                              const std::vector<OutputLine>* output);
PictureReading DrawAxisRectangles(PictureDrawing& drawing, InputText& text, const char* program,
                                  const std::vector<OutputLine>* output);
PictureReading DrawMembers(PictureDrawing& drawing, InputText& text, const char* program,
                           const std::vector<OutputLine>* output);

const std::vector<ProgramRow>& ProgramRows()
{
    // Built on the first call and kept until the process ends, so references to rows stay valid.
    // The rows must stand in the order of the enumerators: RowOf does not compare the program
    // field, and a misplaced row would silently answer for another program.
    static const std::vector<ProgramRow> rows = {
        {Program::Chains, "chains", CheckChains, DrawChains,
         "chains reads every count as 0 and writes an empty output.txt", LineReading::Lines},
        {Program::Rects, "rects", CheckPoints, DrawRectangles,
         "rects reads the point count as 0 and writes an empty output.txt", LineReading::Lines},
        {Program::AxisRects, "axisrects", CheckPoints, DrawAxisRectangles,
         "axisrects reads the point count as 0 and writes an empty output.txt", LineReading::Lines},
        {Program::ToRoman, "toroman", CheckToRoman, nullptr,
         "toroman reads its number as 0 and writes an empty line", LineReading::FirstNumber},
        {Program::FromRoman, "fromroman", CheckFromRoman, nullptr,
         "fromroman reads an empty numeral and writes 0", LineReading::FirstLine},
        {Program::Members, "members", CheckMembers, DrawMembers,
         "members reads the item count as 0 and writes an empty output.txt", LineReading::Lines},
    };
    return rows;
}

// The match is exact, case included; on false, program keeps the value it had.
bool ProgramNamed(const std::string& name, Program& program)
{
    for (const ProgramRow& row : ProgramRows())
    {
        if (name == row.name)
        {
            program = row.program;
            return true;
        }
    }
    return false;
}

// Every enumerator needs its row, as the index is not checked.
const ProgramRow& RowOf(Program program)
{
    return ProgramRows()[static_cast<std::size_t>(program)];
}

std::string ProgramNames(const char* conjunction, bool pictured)
{
    std::vector<const char*> names;
    for (const ProgramRow& row : ProgramRows())
    {
        if (!pictured || row.picture != nullptr)
        {
            names.push_back(row.name);
        }
    }
    std::string text;
    for (std::size_t index = 0; index < names.size(); ++index)
    {
        // The first name is tested before the last, so a lone name gets no conjunction. With
        // pictured and "or", the four names left give "chains, rects, axisrects or members".
        text += index == 0 ? "" : index + 1 == names.size() ? std::string(" ") + conjunction + " " : ", ";
        text += names[index];
    }
    return text;
}
