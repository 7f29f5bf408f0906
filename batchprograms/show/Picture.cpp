#include "batchprograms/show/Picture.h"

#include "batchprograms/check/InputText.h"
#include "batchprograms/check/Reader.h"
#include "batchprograms/shared/Diagnostics.h"
#include "batchprograms/shared/Programs.h"
#include "chains/ChainsReading.h"
#include "common/Probe.h"
#include "common/TextFile.h"
#include "members/MembersReading.h"
#include "rectangles/PointsReading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// A layer's error number as the programs print it: "error 002".
std::string ErrorText(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "error %03d", number);
    return text;
}

using Reading = PictureReading;
using Drawing = PictureDrawing;

// The checker's reader of a picture, whose findings the picture does not
// show.
struct PictureReader
{
    PictureReader(InputText& text, const char* program) : reader(text, problems, program)
    {
    }

    Problems problems;
    Reader reader;
};

// The reads of a picture: the program's own reading model through the
// checker's reader.
class PictureReads : private PictureReader, public ReaderReads
{
  public:
    PictureReads(InputText& text, const char* program)
        : PictureReader(text, program), ReaderReads(PictureReader::reader)
    {
        ClearPendingError();
    }

    template <typename Field> bool Int(std::int16_t& value, Field, int, int)
    {
        return ReaderReads::reader.Int(value, Words(""));
    }

    template <typename Field> bool Line(LineView& line, Field, int, int)
    {
        return ReaderReads::reader.RestAndSkip(line, Words(""));
    }

    // The error the program would stop on, and the file closed, so that the
    // next folder starts clean.
    Reading Finish()
    {
        result.error = PendingError();
        ReaderReads::reader.Close();
        ClearPendingError();
        return result;
    }

  protected:
    Reading result;
};

using Numbers = OutputLine;

// The lines of output.txt, each split into its numbers; a letter ahead of a
// number (C1 B1 A3) is left out.
std::vector<Numbers> OutputLines(const InputText& output)
{
    std::vector<Numbers> lines;
    const std::string text(reinterpret_cast<const char*>(Span(output, 0)), output.size);
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        Numbers numbers;
        const char* at = text.c_str() + start;
        const char* const stop = text.c_str() + end;
        while (at < stop)
        {
            if ((*at >= '0' && *at <= '9') || (*at == '-' && at + 1 < stop && at[1] >= '0' && at[1] <= '9'))
            {
                char* after = nullptr;
                numbers.push_back(static_cast<int>(std::strtol(at, &after, 10)));
                at = after;
            }
            else
            {
                ++at;
            }
        }
        lines.push_back(numbers);
        start = end + 1;
    }
    return lines;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Number(int value)
{
    return std::to_string(value);
}

} // namespace

// The SVG document: its size, a style for each class, and its elements.
struct PictureDrawing
{
    std::string title;
    int width = 0;
    int height = 0;
    std::string body;

    void Add(const std::string& element)
    {
        body += element;
        body += '\n';
    }

    void Write(std::FILE* out, const char* kind) const
    {
        std::fprintf(
            out,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"picture %s\" width=\"%d\" height=\"%d\" "
            "viewBox=\"0 0 %d %d\" role=\"img\">\n<title>%s</title>\n"
            "<style>\n"
            "text { font: 12px sans-serif; fill: #222; }\n"
            ".point circle, .item circle { fill: #222; }\n"
            ".rectangle { fill: #c8324019; stroke: #c83240; stroke-width: 2; }\n"
            ".chain { fill: none; stroke: #1f6fb4; stroke-width: 2; }\n"
            ".relation { stroke: #999; stroke-width: 1; }\n"
            ".item rect { fill: #e8eef6; stroke: #1f6fb4; }\n"
            ".member circle { fill: #2c8a3c; }\n"
            ".membership { stroke: #2c8a3c; }\n"
            ".heading { font-weight: bold; }\n"
            "</style>\n",
            kind, width, height, width, height, title.c_str());
        std::fputs(body.c_str(), out);
        std::fputs("</svg>\n", out);
    }
};

namespace
{

std::string Text(double x, double y, const std::string& words, const char* extra = "")
{
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"" + extra + ">" + words + "</text>";
}

std::string Dot(double x, double y, double radius)
{
    return "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(radius) + "\"/>";
}

// rects and axisrects: the points as ReadPoints reads them, with their labels,
// and one polygon for each line of output.txt through the points of its four
// labels.
// The points that the program stores: a point whose line fails is not, as
// the program stops there.
class PointsPicture : public PictureReads
{
  public:
    using PictureReads::PictureReads;

    void Refused(std::int16_t)
    {
        result.refused = true;
    }

    void Count(std::int16_t)
    {
    }

    void X()
    {
    }

    void Point(const PointRec& point)
    {
        points.push_back(point);
    }

    void Finished(std::int16_t)
    {
    }

    std::vector<PointRec> points;
};

} // namespace

PictureReading DrawRectangles(PictureDrawing& drawing, InputText& text, const char* program,
                              const std::vector<OutputLine>* output)
{
    PointsPicture read(text, program);
    ReadPointsInput(read);
    const Reading reading = read.Finish();
    const std::vector<PointRec>& points = read.points;

    constexpr double Side = 560;
    constexpr double Margin = 40;
    int minX = 0, maxX = 1, minY = 0, maxY = 1;
    if (!points.empty())
    {
        minX = maxX = points[0].x;
        minY = maxY = points[0].y;
        for (const PointRec& point : points)
        {
            minX = std::min<int>(minX, point.x);
            maxX = std::max<int>(maxX, point.x);
            minY = std::min<int>(minY, point.y);
            maxY = std::max<int>(maxY, point.y);
        }
    }
    // One scale for both axes keeps right angles right; y grows upwards.
    const double span = std::max({maxX - minX, maxY - minY, 1});
    const double scale = Side / span;
    const auto placeX = [&](int x) { return Margin + (x - minX) * scale; };
    const auto placeY = [&](int y) { return Margin + (maxY - y) * scale; };
    drawing.width = static_cast<int>(Margin * 2 + (maxX - minX) * scale);
    drawing.height = static_cast<int>(Margin * 2 + (maxY - minY) * scale);

    if (output != nullptr)
    {
        for (const Numbers& line : *output)
        {
            // The labels come in the program's order, not around the edge:
            // the corners are taken in the order of their angle about the
            // centre.
            std::vector<std::pair<double, double>> places;
            double centreX = 0;
            double centreY = 0;
            for (const int label : line)
            {
                if (label >= 1 && label <= static_cast<int>(points.size()))
                {
                    const PointRec& point = points[static_cast<size_t>(label - 1)];
                    places.push_back({placeX(point.x), placeY(point.y)});
                    centreX += places.back().first;
                    centreY += places.back().second;
                }
            }
            if (!places.empty())
            {
                centreX /= static_cast<double>(places.size());
                centreY /= static_cast<double>(places.size());
            }
            std::stable_sort(places.begin(), places.end(),
                             [&](const auto& left, const auto& right)
                             {
                                 return std::atan2(left.second - centreY, left.first - centreX) <
                                        std::atan2(right.second - centreY, right.first - centreX);
                             });
            std::string corners;
            for (const auto& place : places)
            {
                if (!corners.empty())
                {
                    corners += ' ';
                }
                corners += Number(place.first);
                corners += ',';
                corners += Number(place.second);
            }
            drawing.Add("<polygon class=\"rectangle\" points=\"" + corners + "\"/>");
        }
    }
    for (const PointRec& point : points)
    {
        const double x = placeX(point.x);
        const double y = placeY(point.y);
        drawing.Add("<g class=\"point\">" + Dot(x, y, 4) + Text(x + 6, y - 6, Number(point.label)) + "</g>");
    }
    return reading;
}

namespace
{

// An item of chains: its letter and number, C1 or A3.
using ChainItem = std::pair<char, int>;

// chains: each chain of output.txt as a path through three columns of items,
// C, B and A; without output, the relations of the input between the items
// they name, read as chains reads them.
// The relations between two items that a line names.
class ChainsPicture : public PictureReads
{
  public:
    using PictureReads::PictureReads;

    void Refused(std::int16_t, std::int16_t)
    {
        result.refused = true;
    }

    void Header(std::int16_t, std::int16_t, std::int16_t)
    {
    }

    void RelationCount(std::int16_t)
    {
    }

    void TextEnds(int, int)
    {
    }

    void Relation(std::int16_t)
    {
        const int high = highNumber;
        const int low = lowNumber;
        if (highLetter >= 'A' && highLetter <= 'C' && lowLetter >= 'A' && lowLetter <= 'C' &&
            highLetter != lowLetter && high >= 1 && low >= 1)
        {
            relations.push_back({{static_cast<char>(highLetter), high}, {static_cast<char>(lowLetter), low}});
        }
    }

    void Finished(std::int16_t)
    {
    }

    std::vector<std::pair<ChainItem, ChainItem>> relations;
};

} // namespace

PictureReading DrawChains(PictureDrawing& drawing, InputText& text, const char* program,
                          const std::vector<OutputLine>* output)
{
    ChainsPicture read(text, program);
    ReadChainsInput(read);
    const Reading reading = read.Finish();
    const std::vector<std::pair<ChainItem, ChainItem>>& relations = read.relations;

    // The items drawn: those of the chains, or without output those that
    // the relations name.
    std::set<ChainItem> items;
    std::vector<Numbers> chains;
    if (output != nullptr)
    {
        for (const Numbers& line : *output)
        {
            chains.push_back(line);
            if (line.size() == 3)
            {
                items.insert({'C', line[0]});
                items.insert({'B', line[1]});
                items.insert({'A', line[2]});
            }
        }
    }
    else
    {
        for (const auto& relation : relations)
        {
            items.insert(relation.first);
            items.insert(relation.second);
        }
    }
    constexpr double Top = 50;
    constexpr double Row = 24;
    const char letters[] = {'C', 'B', 'A'};
    const double columnX[] = {70, 270, 470};
    std::map<ChainItem, double> rowY;
    size_t tallest = 0;
    for (int column = 0; column < 3; ++column)
    {
        size_t row = 0;
        for (const ChainItem& item : items)
        {
            if (item.first == letters[column])
            {
                rowY[item] = Top + Row * static_cast<double>(row++);
            }
        }
        tallest = std::max(tallest, row);
    }
    drawing.width = 540;
    drawing.height = static_cast<int>(Top + Row * static_cast<double>(tallest) + 10);
    const auto place = [&](const ChainItem& item)
    {
        const int column = item.first == 'C' ? 0 : item.first == 'B' ? 1 : 2;
        return Number(columnX[column]) + " " + Number(rowY[item]);
    };
    for (int column = 0; column < 3; ++column)
    {
        drawing.Add(Text(columnX[column] - 4, 24, std::string(1, letters[column]), " class=\"heading\""));
    }
    if (output == nullptr)
    {
        for (const auto& relation : relations)
        {
            const std::string from = place(relation.first);
            const std::string to = place(relation.second);
            drawing.Add("<path class=\"relation\" d=\"M " + from + " L " + to + "\"/>");
        }
    }
    for (const Numbers& chain : chains)
    {
        std::string path;
        if (chain.size() == 3)
        {
            path = "M " + place({'C', chain[0]}) + " L " + place({'B', chain[1]}) + " L " +
                   place({'A', chain[2]});
        }
        drawing.Add("<path class=\"chain\" d=\"" + path + "\"/>");
    }
    for (const ChainItem& item : items)
    {
        const int column = item.first == 'C' ? 0 : item.first == 'B' ? 1 : 2;
        const double x = columnX[column];
        const double y = rowY[item];
        // The paths leave C to the right and reach A from the left, so the
        // names stand clear of them: C's to the left, B's above, A's to the
        // right.
        const std::string name = std::string(1, item.first) + Number(item.second);
        const std::string label = column == 0   ? Text(x - 8, y + 4, name, " text-anchor=\"end\"")
                                  : column == 1 ? Text(x, y - 7, name, " text-anchor=\"middle\"")
                                                : Text(x + 8, y + 4, name);
        drawing.Add("<g class=\"item\">" + Dot(x, y, 4) + label + "</g>");
    }
    return reading;
}

namespace
{

// One row of members' picture: an item, the number beside it (its sum, or
// without output its kind) and its members.
struct MemberRow
{
    int item;
    std::string caption;
    Numbers members;
};

// members: each item of output.txt with its sum and its members of kind 1;
// without output, each item that lists members, with its kind and all of
// them, read in the program's two passes.
// The items that list members, each with its kind and the members read
// before the program stops; with output.txt, the rows come from it and
// the second pass is not read.
class MembersPicture : public PictureReads
{
  public:
    MembersPicture(InputText& text, const char* program, bool listed)
        : PictureReads(text, program), listed(listed)
    {
    }

    bool Open()
    {
        return opens++ == 0 || listed ? PictureReads::Open() : false;
    }

    void Refused(MembersField, std::int16_t, int)
    {
        result.refused = true;
    }

    void ItemCount(std::int16_t)
    {
    }

    void KindAgain(int, std::int16_t, std::int16_t)
    {
    }

    void MemberList(int item, std::int16_t kind, std::int16_t)
    {
        rows.push_back({item, "kind " + Number(kind), {}});
    }

    void Member(int, std::int16_t member, std::int16_t)
    {
        rows.back().members.push_back(member);
    }

    void MemberListEnd(int, std::int16_t)
    {
    }

    void Finished(std::int16_t)
    {
    }

    std::vector<MemberRow> rows;

  private:
    bool listed;
    int opens = 0;
};

} // namespace

PictureReading DrawMembers(PictureDrawing& drawing, InputText& text, const char* program,
                           const std::vector<OutputLine>* output)
{
    MembersPicture read(text, program, output == nullptr);
    ReadMembersInput(read);
    const Reading reading = read.Finish();
    std::vector<MemberRow>& rows = read.rows;
    if (output != nullptr)
    {
        for (const Numbers& line : *output)
        {
            MemberRow row{line.empty() ? 0 : line[0], line.size() > 1 ? "sum " + Number(line[1]) : "", {}};
            row.members.assign(line.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(2, line.size())),
                               line.end());
            rows.push_back(row);
        }
    }

    constexpr double Top = 20;
    constexpr double Row = 40;
    constexpr double FirstMember = 190;
    constexpr double MemberStep = 44;
    size_t widest = 0;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const MemberRow& row = rows[r];
        const double y = Top + Row * static_cast<double>(r);
        std::string element = "<g class=\"item\"><rect x=\"10\" y=\"" + Number(y) +
                              "\" width=\"140\" height=\"28\" rx=\"4\"/>" +
                              Text(18, y + 18, "item " + Number(row.item)) + Text(84, y + 18, row.caption);
        for (size_t j = 0; j < row.members.size(); ++j)
        {
            const double x = FirstMember + MemberStep * static_cast<double>(j);
            element += "<line class=\"membership\" x1=\"150\" y1=\"" + Number(y + 14) + "\" x2=\"" +
                       Number(x) + "\" y2=\"" + Number(y + 14) + "\"/>";
        }
        for (size_t j = 0; j < row.members.size(); ++j)
        {
            const double x = FirstMember + MemberStep * static_cast<double>(j);
            element += "<g class=\"member\">" + Dot(x, y + 14, 5) +
                       Text(x - 6, y + 36, Number(row.members[j])) + "</g>";
        }
        drawing.Add(element + "</g>");
        widest = std::max(widest, row.members.size());
    }
    drawing.width = static_cast<int>(FirstMember + MemberStep * static_cast<double>(widest) + 20);
    drawing.height = static_cast<int>(Top + Row * static_cast<double>(rows.size()) + 10);
    return reading;
}

namespace
{

const char* NameOf(Program program)
{
    return RowOf(program).name;
}

} // namespace

bool HasPicture(Program program)
{
    return RowOf(program).picture != nullptr;
}

int ShowFolder(Program program, const std::string& folder, std::FILE* out, std::FILE* notes)
{
    const std::string shown = folder.empty() ? "input.txt" : folder + "/input.txt";
    // Both files are loaded as check loads input.txt, by their whole names
    // from here, and the layer reads them from memory.
    static InputText input;
    static InputText output;
    const LoadOutcome loaded = LoadInput(folder, input);
    if (loaded.loaded != Loaded::Read)
    {
        if (loaded.loaded == Loaded::NoFolder)
        {
            Diagnose(notes, "show", folder + ": the folder cannot be entered", loaded.reason);
        }
        else if (loaded.loaded == Loaded::NotOpened)
        {
            Diagnose(notes, "show", shown + ": cannot be opened", ErrorText(loaded.number));
        }
        else if (loaded.loaded == Loaded::NotRead)
        {
            Diagnose(notes, "show", shown + ": cannot be read", ErrorText(loaded.number));
        }
        else if (loaded.loaded == Loaded::Changed)
        {
            Diagnose(notes, "show", shown, "the file changed while it was read");
        }
        else
        {
            Diagnose(notes, "show", "the first folder cannot be entered again", loaded.reason);
        }
        ReleaseInput(input);
        return 1;
    }
    const bool hasOutput = LoadFile(folder, "output.txt", output).loaded == Loaded::Read;
    const std::vector<Numbers> lines = hasOutput ? OutputLines(output) : std::vector<Numbers>();
    ReleaseInput(output);
    if (!hasOutput)
    {
        Diagnose(notes, "show", "no output.txt beside " + shown, "the picture shows the input alone");
    }
    Drawing drawing;
    drawing.title = std::string(NameOf(program)) + (hasOutput ? ": input.txt and output.txt" : ": input.txt");
    const std::vector<Numbers>* drawn = hasOutput ? &lines : nullptr;
    Reading reading;
    {
        const ServedInput served(input);
        reading = RowOf(program).picture(drawing, input, NameOf(program), drawn);
    }
    ReleaseInput(input);
    if (reading.refused)
    {
        Diagnose(notes, "show", shown,
                 std::string(NameOf(program)) + " refuses a count above its table: the picture stops there");
    }
    else if (reading.error != 0)
    {
        Diagnose(notes, "show", shown,
                 std::string(NameOf(program)) + " stops on " + ErrorText(reading.error) +
                     " while reading: the picture shows the input as far as it reads");
    }
    drawing.Write(out, NameOf(program));
    return 0;
}
