/*
 * Turns the result of one run into a line of JSON and back, and adds such results up for a printed
 * summary. ReportText builds the line, with JsonString escaping its texts; ParseReportLine reads
 * it through JsonCursor, whose String undoes those escapes, so a folder name of any bytes comes
 * back unchanged. ReadReportFile splits a report into lines and hands each one that parses to its
 * callback. ReportTally::Count groups results, and PrintTally prints the groups through Shown.
 * Writer and reader share the member names, the status words and the escapes, so these must change
 * together.
 */
#include "batchprograms/run/RunReport.h"

#include "batchprograms/host/Host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{

// The length of the valid UTF-8 sequence of two to four bytes at index, or 0:
// no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t Utf8Length(const std::string& bytes, std::size_t index)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byte(index);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. A lead
    // byte that fits no range, such as a stray 0x80, leaves length at 0.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // Only the second byte has limits that depend on the lead. After 0xE0, less than 0xA0
        // would be overlong; after 0xED, more than 0x9F would be a surrogate: ED A0 80 would give
        // U+D800 and is refused.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        // After 0xF0, less than 0x90 would be overlong, and after 0xF4, more than 0x8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // The order matters: the size is tested before the second byte is read. E2 82 at the end of
    // the text needs three bytes, has two, and gives 0.
    if (length == 0 || index + length > bytes.size() || byte(index + 1) < low || byte(index + 1) > high)
    {
        return 0;
    }
    for (std::size_t next = index + 2; next < index + length; ++next)
    {
        if (byte(next) < 0x80 || byte(next) > 0xBF)
        {
            return 0;
        }
    }
    return length;
}

void AppendEscape(std::string& out, unsigned value)
{
    // Room for the six characters of the escape and the NUL, which holds for values up to 0xFFFF.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

// Appends the code point in the shortest form: 0x20AC takes the third branch and gives E2 82 AC.
// It does not test for surrogates; String sorts those out before it calls.
void AppendUtf8(std::string& out, unsigned long point)
{
    if (point < 0x80)
    {
        out += static_cast<char>(point);
    }
    else if (point < 0x800)
    {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
    else if (point < 0x10000)
    {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// A reader of one line of JSON, enough for a flat object.
class JsonCursor
{
  public:
    explicit JsonCursor(const std::string& text) : text(text)
    {
    }

    void SkipBlanks()
    {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        {
            ++at;
        }
    }

    // Moves past the character only on a match. On a mismatch only blanks are skipped, so the
    // caller can go on to try something else, as ParseReportLine does after looking for '}'.
    bool Take(char wanted)
    {
        SkipBlanks();
        if (at < text.size() && text[at] == wanted)
        {
            ++at;
            return true;
        }
        return false;
    }

    bool AtEnd()
    {
        SkipBlanks();
        return at == text.size();
    }

    bool AtString()
    {
        SkipBlanks();
        return at < text.size() && text[at] == '"';
    }

    // A string, its escapes undone into the bytes they stand for.
    bool String(std::string& bytes)
    {
        bytes.clear();
        if (!Take('"'))
        {
            return false;
        }
        while (at < text.size())
        {
            const char next = text[at++];
            if (next == '"')
            {
                return true;
            }
            // JSON allows no raw control character in a string; JsonString writes them as escapes.
            if (static_cast<unsigned char>(next) < 0x20)
            {
                return false;
            }
            if (next != '\\')
            {
                bytes += next;
                continue;
            }
            if (at >= text.size())
            {
                return false;
            }
            const char kind = text[at++];
            // Two parallel lists: the character at a position in plain stands for the one at the
            // same position in meant, so 'n' gives a newline. Keep them in step.
            const char* plain = "\"\\/bfnrt";
            const char* meant = "\"\\/\b\f\n\r\t";
            bool found = false;
            for (int index = 0; plain[index] != '\0'; ++index)
            {
                if (kind == plain[index])
                {
                    bytes += meant[index];
                    found = true;
                }
            }
            if (found)
            {
                continue;
            }
            unsigned point = 0;
            if (kind != 'u' || !Hex(point))
            {
                return false;
            }
            unsigned second = 0;
            if (point >= 0xDC80 && point <= 0xDCFF)
            {
                bytes += static_cast<char>(point - 0xDC00);
            }
            else if (point >= 0xD800 && point <= 0xDBFF && text.compare(at, 2, "\\u") == 0 &&
                     (at += 2, Hex(second)) && second >= 0xDC00 && second <= 0xDFFF)
            {
                AppendUtf8(bytes, 0x10000 + ((static_cast<unsigned long>(point) - 0xD800) << 10) +
                                      (second - 0xDC00));
            }
            else if (point >= 0xD800 && point <= 0xDFFF)
            {
                // Any other surrogate without its partner stands for no character. The cursor may
                // already have moved past the second escape, which does no harm as the caller
                // gives up on the line.
                return false;
            }
            else
            {
                AppendUtf8(bytes, point);
            }
        }
        // The text ended before the closing quote, as in a line cut short while it was written.
        return false;
    }

    // A number, true, false or null, passed over; number is the number's
    // value, and stays as it is for the others.
    bool Other(double& number)
    {
        SkipBlanks();
        for (const char* word : {"true", "false", "null"})
        {
            // Compares only the length of the word, so "truex" passes here; the caller then finds
            // neither ',' nor '}' and refuses the line.
            if (text.compare(at, std::char_traits<char>::length(word), word) == 0)
            {
                at += std::char_traits<char>::length(word);
                return true;
            }
        }
        const char* start = text.c_str() + at;
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        // strtod leaves end at start when it finds no number, so the cursor stays put and the
        // result is false. Nested objects and arrays are refused this way.
        if (end != start)
        {
            number = value;
        }
        at += static_cast<std::size_t>(end - start);
        return end != start;
    }

  private:
    bool Hex(unsigned& value)
    {
        // Tested once before the loop, so the four reads below stay inside the text.
        if (at + 4 > text.size())
        {
            return false;
        }
        value = 0;
        for (int index = 0; index < 4; ++index)
        {
            const char digit = text[at++];
            value *= 16;
            if (digit >= '0' && digit <= '9')
            {
                value += static_cast<unsigned>(digit - '0');
            }
            else if ((digit | 0x20) >= 'a' && (digit | 0x20) <= 'f')
            {
                // Setting bit 0x20 turns 'A' to 'F' into lower case, so both cases are read:
                // "00E9" and "00e9" give 233.
                value += static_cast<unsigned>((digit | 0x20) - 'a' + 10);
            }
            else
            {
                return false;
            }
        }
        return true;
    }

    // A reference, not a copy: the string must outlive the cursor and stay unchanged while it is
    // read.
    const std::string& text;
    std::size_t at = 0;
};

// Starts with a comma, so it must follow a first member. An empty value becomes null, which the
// parser passes over, leaving the field as it was.
void AppendMember(std::string& out, const char* name, const std::string& value)
{
    out += ",\"";
    out += name;
    out += "\":";
    out += value.empty() ? "null" : JsonString(value);
}

} // namespace

std::string JsonString(const std::string& bytes)
{
    std::string out = "\"";
    for (std::size_t index = 0; index < bytes.size();)
    {
        const unsigned char byte = static_cast<unsigned char>(bytes[index]);
        if (byte >= 0x80)
        {
            const std::size_t length = Utf8Length(bytes, index);
            if (length == 0)
            {
                AppendEscape(out, 0xDC00 + byte);
                ++index;
            }
            else
            {
                out.append(bytes, index, length);
                index += length;
            }
            continue;
        }
        switch (byte)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F)
            {
                AppendEscape(out, byte);
            }
            else
            {
                out += static_cast<char>(byte);
            }
        }
        ++index;
    }
    out += '"';
    return out;
}

// ParseReportLine compares against these words, so a changed one would make lines already written
// read as failed.
const char* StatusName(RunStatus status)
{
    switch (status)
    {
    case RunStatus::Ok:
        return "ok";
    case RunStatus::Held:
        return "held";
    case RunStatus::Failed:
        break;
    }
    return "failed";
}

std::string ReportText(const ReportLine& line)
{
    std::string out = "{\"folder\":" + JsonString(line.folder);
    out += ",\"status\":" + JsonString(StatusName(line.status));
    // A negative exit code means that there was no run to give one, and is written as null;
    // ParseReportLine turns that back into -1.
    out += ",\"exit\":" + (line.exitCode < 0 ? std::string("null") : std::to_string(line.exitCode));
    AppendMember(out, "error", line.error);
    AppendMember(out, "meaning", line.meaning);
    AppendMember(out, "check", line.check);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", line.seconds);
    out += ",\"seconds\":";
    out += seconds;
    AppendMember(out, "program", line.program);
    AppendMember(out, "version", line.version);
    out += "}\n";
    return out;
}

// Accepts members in any order and skips unknown ones that are flat. A false result can leave line
// partly filled, so its content counts only when the result is true.
bool ParseReportLine(const std::string& text, ReportLine& line, std::string* statusText)
{
    std::string status;
    JsonCursor cursor(text);
    bool haveFolder = false;
    bool haveStatus = false;
    if (!cursor.Take('{'))
    {
        return false;
    }
    std::string name;
    std::string value;
    if (!cursor.Take('}'))
    {
        do
        {
            if (!cursor.String(name) || !cursor.Take(':'))
            {
                return false;
            }
            if (cursor.AtString())
            {
                if (!cursor.String(value))
                {
                    return false;
                }
                // Only a string value counts: a line whose folder is null ends up refused.
                haveFolder = haveFolder || name == "folder";
                haveStatus = haveStatus || name == "status";
                // The first pair is spelled out so that the list gets its type from it. A string
                // member with no match here is dropped, and a repeated one keeps its last value.
                for (const auto& [member, field] : {std::pair{"folder", &line.folder},
                                                    {"status", &status},
                                                    {"error", &line.error},
                                                    {"meaning", &line.meaning},
                                                    {"check", &line.check},
                                                    {"program", &line.program},
                                                    {"version", &line.version}})
                {
                    if (name == member)
                    {
                        *field = value;
                    }
                }
            }
            else if (name == "exit")
            {
                // Null leaves the number at -1: no run.
                double number = -1;
                if (!cursor.Other(number))
                {
                    return false;
                }
                // The range is tested before the cast, because casting a double that does not fit
                // an int is undefined. 256 or a NaN gives -1, like null.
                line.exitCode = number >= 0 && number <= 255 ? static_cast<int>(number) : -1;
            }
            else if (name == "seconds")
            {
                if (!cursor.Other(line.seconds))
                {
                    return false;
                }
            }
            else
            {
                double unused = 0;
                if (!cursor.Other(unused))
                {
                    return false;
                }
            }
        } while (cursor.Take(','));
        if (!cursor.Take('}'))
        {
            return false;
        }
    }
    // Another tool's status counts as failed.
    line.status = status == StatusName(RunStatus::Ok)     ? RunStatus::Ok
                  : status == StatusName(RunStatus::Held) ? RunStatus::Held
                                                          : RunStatus::Failed;
    // Hands out the word as it stood, so the caller can tell an unknown status from a real
    // "failed".
    if (statusText != nullptr)
    {
        *statusText = std::move(status);
    }
    // The runs that batchprograms ended say so in their meaning.
    line.ended = line.status == RunStatus::Failed && line.meaning.rfind("ended by batchprograms", 0) == 0;
    return cursor.AtEnd() && haveFolder && haveStatus;
}

// A shorter form for callers that need only these texts. When it gives false, folder is untouched
// and program, if asked for, is empty, but status may already hold the word that was read.
bool ParseReportLine(const std::string& text, std::string& folder, std::string& status, std::string* program)
{
    ReportLine line;
    if (program != nullptr)
    {
        program->clear();
    }
    if (!ParseReportLine(text, line, &status))
    {
        return false;
    }
    folder = std::move(line.folder);
    if (program != nullptr)
    {
        *program = std::move(line.program);
    }
    return true;
}

// Gives false both for a missing report and for one that cannot be read; read.missing tells them
// apart. Lines that do not parse are counted and do not stop the reading. The counters are added
// to and not reset, so pass a fresh read.
bool ReadReportFile(const std::string& name, const std::function<void(const ReportLine&)>& take,
                    ReportRead& read, std::string& why)
{
    // Read through the host's file, as run writes it.
    std::string whole;
    if (!ReadReport(name, whole, read.missing, why) || read.missing)
    {
        return false;
    }
    std::string text;
    const auto end = [&]
    {
        ++read.lines;
        ReportLine line;
        if (!ParseReportLine(text, line))
        {
            // Lines count from 1, so 0 can mean that no bad line was found. An empty line does not
            // parse and counts as bad.
            read.firstBad = read.firstBad == 0 ? read.lines : read.firstBad;
            return;
        }
        ++read.parsed;
        // The line is gone once this call returns, so take must copy what it wants to keep.
        take(line);
    };
    for (const char character : whole)
    {
        if (character != '\n')
        {
            text += character;
            continue;
        }
        end();
        text.clear();
    }
    // Text left after the last newline is a line without its end. It is still parsed: it may be
    // whole but for the newline, or cut short and then bad.
    read.endsMidLine = !text.empty();
    if (read.endsMidLine)
    {
        end();
    }
    return true;
}

namespace
{

constexpr std::size_t FirstShown = 5;

} // namespace

// Each line lands in exactly one of ok, held and failed. A failed one is also grouped, either by
// its meaning when batchprograms ended the run or else by its exit code, so the groups add up to
// failed.
void ReportTally::Count(const ReportLine& line)
{
    if (line.status == RunStatus::Ok)
    {
        ++ok;
    }
    else if (line.status == RunStatus::Held)
    {
        ++held;
        if (firstHeld.size() < FirstShown)
        {
            firstHeld.push_back(line.check);
        }
    }
    else
    {
        ++failed;
        if (line.ended)
        {
            ++ended[line.meaning];
        }
        else
        {
            auto& group = failures[line.exitCode];
            ++group.first;
            // Keeps the first meaning that is not empty as the text for the whole group.
            if (group.second.empty())
            {
                group.second = line.meaning;
            }
        }
        if (firstFailed.size() < FirstShown)
        {
            firstFailed.push_back(line.folder + ": " + (line.error.empty() ? line.meaning : line.error));
        }
    }
}

// Makes control characters visible so that a name cannot break the line or steer the terminal:
// byte 0x1B becomes \x1b. Bytes from 0x80 up pass through, which keeps UTF-8 readable. A backslash
// is not doubled, so the result is for reading and cannot be turned back.
std::string Shown(const std::string& bytes)
{
    std::string shown;
    for (const char byte : bytes)
    {
        const unsigned char code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code != 0x7F)
        {
            shown += byte;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", code);
        shown += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : byte == '\t' ? "\\t" : escape;
    }
    return shown;
}

// The head and the notes are printed as given, while texts from the tally go through Shown.
void PrintTally(std::FILE* out, const std::string& head, const ReportTally& tally,
                const std::vector<std::string>& notes)
{
    std::fprintf(out, "%s\n", head.c_str());
    for (const auto& [exitCode, group] : tally.failures)
    {
        // Code -1 gathers the folders with no exit code. Their reasons may differ, so the one kept
        // is announced as the first.
        if (exitCode < 0)
        {
            std::fprintf(out, "  %ld not run; the first: %s\n", group.first, Shown(group.second).c_str());
        }
        else
        {
            // Pads the code to three digits, so 7 is printed as 007.
            std::fprintf(out, "  %ld with error %03d: %s\n", group.first, exitCode,
                         Shown(group.second).c_str());
        }
    }
    for (const auto& [why, count] : tally.ended)
    {
        std::fprintf(out, "  %ld %s\n", count, Shown(why).c_str());
    }
    for (const std::string& note : notes)
    {
        std::fprintf(out, "  %s\n", note.c_str());
    }
    // The headings appear only when there is something to list; Count has already cut both lists
    // to FirstShown entries.
    if (!tally.firstFailed.empty())
    {
        std::fprintf(out, "first failed:\n");
        for (const std::string& failed : tally.firstFailed)
        {
            std::fprintf(out, "  %s\n", Shown(failed).c_str());
        }
    }
    if (!tally.firstHeld.empty())
    {
        std::fprintf(out, "first held:\n");
        for (const std::string& held : tally.firstHeld)
        {
            std::fprintf(out, "  %s\n", Shown(held).c_str());
        }
    }
}
