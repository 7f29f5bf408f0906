#include "batchprograms/run/RunReport.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace std::string_literals;

namespace
{

// The folder of a report line written for these bytes, read back.
std::string RoundTrip(const std::string& bytes, bool& parsed)
{
    ReportLine line;
    line.folder = bytes;
    line.status = RunStatus::Ok;
    std::string text = ReportText(line);
    std::string folder;
    std::string status;
    parsed = ParseReportLine(text, folder, status) && status == "ok";
    return folder;
}

TEST(RunReport, EscapesEachKindOfByte)
{
    struct Case
    {
        std::string bytes;
        const char* json;
    };
    const Case cases[] = {
        {"plain/a b", R"("plain/a b")"},
        {"quote\" back\\slash", R"("quote\" back\\slash")"},
        {"line\nfeed\rcr\ttab", R"("line\nfeed\rcr\ttab")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        // Valid UTF-8 of two, three and four bytes stands as it is.
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        // A Latin-1 byte alone is no UTF-8, and must not read as U+00E9.
        {"caf\xe9", R"("caf\udce9")"},
        {"\x80\xbf\xff", R"("\udc80\udcbf\udcff")"},
        // Overlong forms, an encoded surrogate, past U+10FFFF, cut short.
        {"\xc0\x80", R"("\udcc0\udc80")"},
        {"\xe0\x80\x80", R"("\udce0\udc80\udc80")"},
        {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},
        {"\xf4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},
        {"\xe2\x82", R"("\udce2\udc82")"},
        {"\xe2\x82x", R"("\udce2\udc82x")"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.json);
        EXPECT_EQ(JsonString(test.bytes), test.json);
        bool parsed = false;
        EXPECT_EQ(RoundTrip(test.bytes, parsed), test.bytes);
        EXPECT_TRUE(parsed);
    }
}

// Any bytes but NUL come back as they went, drawn mostly from the bytes that
// start, continue or break UTF-8 sequences.
TEST(RunReport, GivesBackAnyBytes)
{
    const std::string alphabet = "a\"\\\n\x01\x7f\x80\x9f\xa0\xbf\xc2\xc3\xdf\xe0\xed\xef\xf0\xf4\xf5\xff"s;
    // The fixed seed gives the same strings on each run, so a failure can be repeated.
    std::mt19937 random(23);
    for (int round = 0; round < 20000; ++round)
    {
        std::string bytes;
        const int length = static_cast<int>(random() % 8);
        for (int index = 0; index < length; ++index)
        {
            // About one draw in four takes 1 + 0..254, so NUL never occurs; the rest come from the
            // alphabet.
            bytes += random() % 4 == 0 ? static_cast<char>(1 + random() % 255)
                                       : alphabet[random() % alphabet.size()];
        }
        bool parsed = false;
        const std::string back = RoundTrip(bytes, parsed);
        // The message shows the escaped form, since the raw bytes may not print.
        ASSERT_TRUE(parsed) << JsonString(bytes);
        ASSERT_EQ(back, bytes) << JsonString(bytes);
    }
}

// Lines as another tool may have rewritten them: members in another order,
// blanks, other escapes, surrogate pairs; and lines that are none.
TEST(RunReport, ReadsLinesOfOtherWriters)
{
    struct Case
    {
        const char* line;
        bool parsed;
        std::string folder;
        const char* status;
    };
    const Case cases[] = {
        {R"({"status":"ok","seconds":1.5e-3,"folder":"a"})", true, "a", "ok"},
        {R"( { "folder" : "a\/b" , "status" : "failed" , "exit" : 106 , "check" : null , "x" : true } )",
         true, "a/b", "failed"},
        {R"({"folder":"caf\u00e9","status":"ok"})", true, "caf\xc3\xa9", "ok"},
        {R"({"folder":"\ud83d\ude00","status":"ok"})", true, "\xf0\x9f\x98\x80", "ok"},
        {R"({"folder":"\udcff","status":"ok"})", true, "\xff", "ok"},
        {R"({"folder":"\udc80","status":"ok"})", true, "\x80", "ok"},
        // Below \udc80 they would stand for ASCII bytes, which valid UTF-8
        // never leaves alone, so no writer gives them.
        {R"({"folder":"\udc00","status":"ok"})", false, "", ""},
        {R"({"folder":"\udc41","status":"ok"})", false, "", ""},
        {R"({"folder":"\udc7f","status":"ok"})", false, "", ""},
        {"{\"folder\":\"a\",\"status\":\"ok\"}\r", true, "a", "ok"},
        {R"({"folder":"a"})", false, "", ""},
        {R"({"folder":"a","status":"ok")", false, "", ""},
        {R"({"folder":"a","status":"ok"} x)", false, "", ""},
        {R"({"folder":"\ud83d","status":"ok"})", false, "", ""},
        {R"({"folder":"\q","status":"ok"})", false, "", ""},
        {"{\"folder\":\"a\tb\",\"status\":\"ok\"}", false, "", ""},
        {R"({"folder":["a"],"status":"ok"})", false, "", ""},
        {"1994", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.line);
        std::string folder;
        std::string status;
        ASSERT_EQ(ParseReportLine(test.line, folder, status), test.parsed);
        if (test.parsed)
        {
            EXPECT_EQ(folder, test.folder);
            EXPECT_EQ(status, test.status);
        }
    }
}

// Every member that run writes comes back as it went, and what is null or
// missing stays as ReportLine has it: an exit of null is no run (-1), and
// one that is no exit code of a program is none either.
TEST(RunReport, ReadsEveryMember)
{
    ReportLine written;
    written.folder = "jobs/a";
    written.status = RunStatus::Held;
    written.check = "jobs/a/input.txt:1:1: error: 'x' is not a number";
    written.seconds = 0.125;
    ReportLine read;
    ASSERT_TRUE(ParseReportLine(ReportText(written), read));
    EXPECT_EQ(read.folder, written.folder);
    EXPECT_EQ(read.status, written.status);
    EXPECT_EQ(read.exitCode, -1);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.meaning, "");
    EXPECT_EQ(read.check, written.check);
    EXPECT_EQ(read.seconds, 0.125);
    struct Case
    {
        const char* line;
        int exitCode;
        const char* error;
        const char* meaning;
        const char* program;
    };
    const Case cases[] = {
        {R"({"folder":"a","status":"failed","exit":106,"error":"Runtime error 106 at 87C7:0011.","meaning":"m"})",
         106, "Runtime error 106 at 87C7:0011.", "m", ""},
        {R"({"folder":"a","status":"failed","exit":null,"error":null,"meaning":"cannot be entered"})", -1, "",
         "cannot be entered", ""},
        {R"({"program":"rects","version":"1.1.0","folder":"a","status":"ok","exit":0})", 0, "", "", "rects"},
        {R"({"folder":"a","status":"failed","exit":143})", 143, "", "", ""},
        {R"({"folder":"a","status":"failed","exit":-3})", -1, "", "", ""},
        {R"({"folder":"a","status":"failed","exit":256})", -1, "", "", ""},
        {R"({"folder":"a","status":"failed"})", -1, "", "", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.line);
        ReportLine line;
        ASSERT_TRUE(ParseReportLine(test.line, line));
        EXPECT_EQ(line.exitCode, test.exitCode);
        EXPECT_EQ(line.error, test.error);
        EXPECT_EQ(line.meaning, test.meaning);
        EXPECT_EQ(line.program, test.program);
    }
}

TEST(RunReport, WritesNullForWhatIsMissing)
{
    ReportLine line;
    line.folder = "a";
    line.status = RunStatus::Failed;
    line.exitCode = 2;
    line.error = "Runtime error 002 at 87C7:0006.";
    line.meaning = "the file does not exist";
    line.seconds = 0.25;
    EXPECT_EQ(ReportText(line),
              "{\"folder\":\"a\",\"status\":\"failed\",\"exit\":2,\"error\":\"Runtime error 002 at "
              "87C7:0006.\",\"meaning\":\"the file does not exist\",\"check\":null,"
              "\"seconds\":0.250000,\"program\":null,\"version\":null}\n");
    line.exitCode = -1;
    line.error.clear();
    EXPECT_NE(ReportText(line).find("\"exit\":null,\"error\":null,"), std::string::npos);
}

// The program of a line, which --resume matches: written last with the
// version, read wherever it stands, empty for a line without one.
TEST(RunReport, NamesTheProgram)
{
    ReportLine line;
    line.folder = "a";
    line.status = RunStatus::Failed;
    line.exitCode = 1;
    line.program = "toroman";
    line.version = "1.2.3";
    const std::string text = ReportText(line);
    EXPECT_NE(text.find(",\"program\":\"toroman\",\"version\":\"1.2.3\"}\n"), std::string::npos) << text;
    struct Case
    {
        std::string line;
        const char* program;
    };
    const Case cases[] = {
        {text, "toroman"},
        {R"({"program":"rects","folder":"a","status":"ok"})", "rects"},
        {R"({"folder":"a","status":"ok"})", ""},
        {R"({"folder":"a","status":"ok","program":null})", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.line);
        std::string folder;
        std::string status;
        std::string program = "left over";
        ASSERT_TRUE(ParseReportLine(test.line, folder, status, &program));
        EXPECT_EQ(folder, "a");
        EXPECT_EQ(program, test.program);
    }
}

} // namespace
