// The check of rects and axisrects over the point table's reading model,
// held to the table's own size.
#include "batchprograms/check/Reader.h"

#include "rectangles/PointsReading.h"

namespace
{

// Handed to ReadPointsInput, which reports its reads through these methods. X keeps the place of a
// point's x, and Point compares it with the place of the y.
class PointsCheck : public ReaderReads
{
  public:
    using ReaderReads::ReaderReads;

    bool Int(std::int16_t& value, PointsField field, int index, int of)
    {
        return reader.Int(value,
                          [&]
                          {
                              return field == PointsField::Count
                                         ? std::string("the point count")
                                         : (field == PointsField::X ? "the x of " : "the y of ") +
                                               Of("point", index, of);
                          });
    }

    void Refused(std::int16_t count)
    {
        // The program's name comes from the reader, since more than one program shares this check.
        reader.Error(reader.tokenStart, "the point count is " + Number(count) + ", above the " +
                                            Number(MaxPoints) + " points that " + reader.program +
                                            " holds: it stops with error 106");
    }

    void Count(std::int16_t count)
    {
        // A count that met the end of the text is not reported here, as it has no number in the
        // file to point at.
        if (count <= 0 && !reader.atEnd)
        {
            reader.Warn(reader.tokenStart, "the point count is " + Number(count) + ": no point is read");
        }
    }

    void X()
    {
        // Must be kept before the y is read, because the reader's tokenStart and atEnd describe
        // just the latest token.
        xStart = reader.tokenStart;
        xAtEnd = reader.atEnd;
    }

    void Point(const PointRec& point)
    {
        // Both numbers must really be in the text. "3 4" on one line passes; "3" with "4" on the
        // next line is reported at the 4.
        if (!xAtEnd && !reader.atEnd && CrossesLineEnd(reader.text, xStart, reader.tokenStart) &&
            !reader.Repeated(Repeat::PointAcrossLines))
        {
            reader.Warn(reader.tokenStart,
                        "the y of point " + Number(point.label) +
                            " is read from the line after its x: a point line needs two numbers",
                        Repeat::PointAcrossLines);
        }
    }

    void Finished(std::int16_t count)
    {
        reader.Tail("the point count is " + Number(count));
    }

  private:
    // Where the x of the point being read starts, and whether it met the
    // end of the text instead.
    std::size_t xStart = 0;
    bool xAtEnd = false;
};

} // namespace

void CheckPoints(Reader& reader)
{
    PointsCheck check(reader);
    ReadPointsInput(check);
}
