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

// A count with its thousands apart, as the captions say it: 156,849.
std::string Grouped(size_t value)
{
    std::string digits = std::to_string(value);
    for (size_t at = digits.size(); at > 3; at -= 3)
    {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

} // namespace

// The SVG document: its size, a style for each class, its elements, and the
// captions under them that say what the drawing alone cannot: why it is
// empty, what it leaves out, what has no size.
struct PictureDrawing
{
    std::string title;
    int width = 0;
    int height = 0;
    std::string body;
    std::string style;
    std::vector<std::string> captions;

    void Add(const std::string& element)
    {
        body += element;
        body += '\n';
    }

    void Caption(const std::string& words)
    {
        captions.push_back(words);
    }

    void Write(std::FILE* out, const char* kind) const
    {
        // Captions go below the drawing, on a width that holds their words at
        // about 6 pixels a character.
        constexpr int CaptionLine = 18;
        int fullWidth = width;
        int fullHeight = height;
        for (const std::string& caption : captions)
        {
            fullWidth = std::max(fullWidth, 20 + 6 * static_cast<int>(caption.size()));
            fullHeight += CaptionLine;
        }
        if (!captions.empty())
        {
            fullHeight += 8;
        }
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
            ".point text { paint-order: stroke; stroke: #fff; stroke-width: 3px; stroke-linejoin: round; }\n"
            ".caption { font-style: italic; fill: #444; }\n"
            "%s"
            "</style>\n",
            kind, fullWidth, fullHeight, fullWidth, fullHeight, title.c_str(), style.c_str());
        std::fputs(body.c_str(), out);
        for (size_t line = 0; line < captions.size(); ++line)
        {
            std::fprintf(out, "<text class=\"caption\" x=\"10\" y=\"%d\">%s</text>\n",
                         height + CaptionLine * static_cast<int>(line + 1), captions[line].c_str());
        }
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

// Above OutlinesAbove rectangles, filled ones would cover the drawing with one
// block of colour: they are drawn as thin outlines, which stay apart, and
// above ManyOutlinesAbove as thinner and fainter ones.
constexpr size_t OutlinesAbove = 24;
constexpr size_t ManyOutlinesAbove = 400;

// Above this many rectangles the picture shows no more, it only grows: the
// first ones are drawn, and a caption says how many there are. The 100
// points of a 10 by 10 grid give 3,305 rectangles, all drawn; points at one
// place give up to 156,849, none of which has a size.
constexpr size_t MaxDrawnRectangles = 4000;

// A place's labels are listed up to this many runs; the place's title lists
// them all.
constexpr size_t MaxShownRuns = 6;

// Labels in ascending order as runs: 1, 3, 5–9.
std::string LabelRuns(const std::vector<int>& labels, size_t maxRuns)
{
    std::string shown;
    size_t runs = 0;
    for (size_t first = 0; first < labels.size();)
    {
        size_t last = first;
        while (last + 1 < labels.size() && labels[last + 1] == labels[last] + 1)
        {
            ++last;
        }
        if (runs == maxRuns)
        {
            shown += " and ";
            shown += Grouped(labels.size() - first);
            shown += " more";
            break;
        }
        if (!shown.empty())
        {
            shown += ", ";
        }
        shown += Number(labels[first]);
        if (last >= first + 2)
        {
            shown += "\xE2\x80\x93";
            shown += Number(labels[last]);
        }
        else if (last == first + 1)
        {
            shown += ", ";
            shown += Number(labels[last]);
        }
        ++runs;
        first = last + 1;
    }
    return shown;
}

// The points that the program stores: a point whose line fails is not, as
// the program stops there. The labels of those it reads at the end of the
// text, where every number is 0, are kept apart too.
class PointsPicture : public PictureReads
{
  public:
    using PictureReads::PictureReads;

    void Refused(std::int16_t)
    {
        result.refused = true;
    }

    template <typename Field> bool Int(std::int16_t& value, Field field, int index, int of)
    {
        if (field == PointsField::X)
        {
            before = ReaderReads::reader.Offset();
        }
        return PictureReads::Int(value, field, index, of);
    }

    void Count(std::int16_t read)
    {
        count = read;
    }

    void X()
    {
    }

    void Point(const PointRec& point)
    {
        points.push_back(point);
        if (ReaderReads::reader.Offset() == before)
        {
            pastEnd.push_back(point.label);
        }
    }

    void Finished(std::int16_t)
    {
    }

    std::vector<PointRec> points;
    std::vector<int> pastEnd;
    std::int16_t count = 0;

  private:
    std::size_t before = 0;
};

// rects and axisrects: the points as ReadPoints reads them, one mark for each
// place with the labels of the points there, and one polygon for each line of
// output.txt through the points of its four labels; alongAxes for axisrects.
PictureReading DrawPoints(PictureDrawing& drawing, InputText& text, const char* program,
                          const std::vector<OutputLine>* output, bool alongAxes)
{
    PointsPicture read(text, program);
    ReadPointsInput(read);
    const Reading reading = read.Finish();
    const std::vector<PointRec>& points = read.points;
    const std::vector<int>& pastEnd = read.pastEnd;
    const int count = read.count;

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

    // What is said of the rectangles follows what is said of the points,
    // which explains it.
    std::vector<std::string> rectangleCaptions;
    if (output != nullptr)
    {
        const size_t drawn = std::min(output->size(), MaxDrawnRectangles);
        size_t flat = 0;
        for (size_t index = 0; index < drawn; ++index)
        {
            const Numbers& line = (*output)[index];
            // The labels come in the program's order, not around the edge:
            // the corners are taken in the order of their angle about the
            // centre.
            std::vector<std::pair<double, double>> places;
            std::set<std::pair<int, int>> corners;
            double centreX = 0;
            double centreY = 0;
            for (const int label : line)
            {
                if (label >= 1 && label <= static_cast<int>(points.size()))
                {
                    const PointRec& point = points[static_cast<size_t>(label - 1)];
                    places.push_back({placeX(point.x), placeY(point.y)});
                    corners.insert({point.x, point.y});
                    centreX += places.back().first;
                    centreY += places.back().second;
                }
            }
            if (!places.empty())
            {
                centreX /= static_cast<double>(places.size());
                centreY /= static_cast<double>(places.size());
            }
            // Corners at one place make a rectangle with sides of length
            // zero: a line or a dot.
            if (corners.size() < 4)
            {
                ++flat;
            }
            std::stable_sort(places.begin(), places.end(),
                             [&](const auto& left, const auto& right)
                             {
                                 return std::atan2(left.second - centreY, left.first - centreX) <
                                        std::atan2(right.second - centreY, right.first - centreX);
                             });
            std::string outline;
            for (const auto& place : places)
            {
                if (!outline.empty())
                {
                    outline += ' ';
                }
                outline += Number(place.first);
                outline += ',';
                outline += Number(place.second);
            }
            drawing.Add("<polygon class=\"rectangle\" points=\"" + outline + "\"/>");
        }
        if (output->size() > OutlinesAbove)
        {
            drawing.style = output->size() > ManyOutlinesAbove
                                ? ".rectangle { fill: none; stroke-width: 0.75; stroke-opacity: 0.3; }\n"
                                : ".rectangle { fill: none; stroke-width: 1; stroke-opacity: 0.5; }\n";
        }
        if (drawn < output->size())
        {
            rectangleCaptions.push_back(Grouped(output->size()) + " rectangles in output.txt: the first " +
                                        Grouped(drawn) + " are drawn");
        }
        if (flat > 0)
        {
            const std::string which = drawn == 1 ? "The rectangle has"
                                      : flat == drawn
                                          ? "All " + Grouped(drawn) + " rectangles have"
                                          : Grouped(flat) + " of the " + Grouped(drawn) +
                                                (flat == 1 ? " rectangles has" : " rectangles have");
            rectangleCaptions.push_back(
                which + " corners at one place: sides of length zero, drawn as lines or dots");
        }
        if (output->empty() && reading.error == 0 && !reading.refused && !points.empty())
        {
            rectangleCaptions.push_back(
                std::string("output.txt lists no rectangle: no four of the points are the corners of ") +
                (alongAxes ? "one along the axes" : "one"));
        }
    }

    // Points at one place share one mark, and their labels stand together.
    std::map<std::pair<int, int>, std::vector<int>> places;
    for (const PointRec& point : points)
    {
        places[{point.x, point.y}].push_back(point.label);
    }
    for (auto& [place, labels] : places)
    {
        std::sort(labels.begin(), labels.end());
        const double x = placeX(place.first);
        const double y = placeY(place.second);
        std::string listed;
        for (const int label : labels)
        {
            if (!listed.empty())
            {
                listed += ' ';
            }
            listed += Number(label);
        }
        const std::string title = (labels.size() == 1 ? "point " : Grouped(labels.size()) + " points ") +
                                  LabelRuns(labels, labels.size()) + " at (" + Number(place.first) + ", " +
                                  Number(place.second) + ")";
        // A label that would run past the right edge, at about 7 pixels a
        // character, ends at its mark instead.
        const std::string shown = LabelRuns(labels, MaxShownRuns);
        const std::string label = x + 6 + 7 * static_cast<double>(shown.size()) > drawing.width
                                      ? Text(x - 6, y - 6, shown, " text-anchor=\"end\"")
                                      : Text(x + 6, y - 6, shown);
        drawing.Add("<g class=\"point\" data-labels=\"" + listed + "\"><title>" + title + "</title>" +
                    Dot(x, y, 4) + label + "</g>");
    }
    if (points.size() > 1 && places.size() == 1)
    {
        const auto& place = places.begin()->first;
        drawing.Caption("All " + Grouped(points.size()) + " points are at one place, (" +
                        Number(place.first) + ", " + Number(place.second) + ")");
    }
    if (!pastEnd.empty())
    {
        drawing.Caption(
            std::string(pastEnd.size() == 1 ? "Point " : "Points ") + LabelRuns(pastEnd, MaxShownRuns) +
            (pastEnd.size() == 1 ? " is" : " are") +
            " past the end of the text, read as (0, 0): the file has fewer lines than its count says,");
        drawing.Caption(std::string("or line ends that ") + program + " does not see (LF alone, without CR)");
    }
    if (points.empty() && reading.error == 0 && !reading.refused)
    {
        drawing.Caption("input.txt holds no point: its count is " + Number(count));
    }
    drawing.captions.insert(drawing.captions.end(), rectangleCaptions.begin(), rectangleCaptions.end());
    return reading;
}

} // namespace

PictureReading DrawRectangles(PictureDrawing& drawing, InputText& text, const char* program,
                              const std::vector<OutputLine>* output)
{
    return DrawPoints(drawing, text, program, output, false);
}

PictureReading DrawAxisRectangles(PictureDrawing& drawing, InputText& text, const char* program,
                                  const std::vector<OutputLine>* output)
{
    return DrawPoints(drawing, text, program, output, true);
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
    if (reading.error == 0 && !reading.refused && output != nullptr && output->empty())
    {
        drawing.Caption("output.txt lists no chain from a C item through a B item to an A item");
    }
    else if (reading.error == 0 && !reading.refused && output == nullptr && relations.empty())
    {
        drawing.Caption("input.txt lists no relation between two items");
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
    if (rows.empty() && reading.error == 0 && !reading.refused)
    {
        drawing.Caption(output != nullptr
                            ? "output.txt lists no item: none has members whose kinds add up to more than 0"
                            : "input.txt lists no item with members");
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
    // What the notes say stands in the picture too, which a page or a file
    // viewer shows without them.
    std::string why;
    if (reading.refused)
    {
        why = std::string(NameOf(program)) + " refuses a count above its table: the picture stops there";
    }
    else if (reading.error != 0)
    {
        why = std::string(NameOf(program)) + " stops on " + ErrorText(reading.error) +
              " while reading: the picture shows the input as far as it reads";
    }
    if (!why.empty())
    {
        Diagnose(notes, "show", shown, why);
        drawing.captions.insert(drawing.captions.begin(), why);
    }
    if (!hasOutput)
    {
        drawing.captions.insert(drawing.captions.begin(), "No output.txt: the picture shows the input alone");
    }
    drawing.Write(out, NameOf(program));
    return 0;
}
