// The layer's reading side against a plain model of its rules: arbitrary
// bytes are read through ReadInt, ReadRest into a string or in place,
// SkipLine and a reopen in an order the input chooses, and every text read
// goes through ParseInt, or ParseIntValue and PositionIn, too. The first
// byte sets how many bytes each system read hands out, the next eight the
// order of the operations; the rest is the file.
#include "common/Platform.h"
#include "common/Probe.h"
#include "common/TextFile.h"

#include "ReadingModel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const std::uint8_t* fileData;
std::size_t fileSize;
std::size_t fileAt;
std::size_t chunk;

int MemoryOpenRead(const char*, int& handle)
{
    handle = 3;
    fileAt = 0;
    return NoError;
}

int MemoryOpenWrite(const char*, int&)
{
    return AccessRefused;
}

int MemoryRead(int, unsigned char* buffer, int size, int& taken)
{
    std::size_t count = fileSize - fileAt;
    count = count < chunk ? count : chunk;
    count = count < static_cast<std::size_t>(size) ? count : static_cast<std::size_t>(size);
    std::memcpy(buffer, fileData + fileAt, count);
    fileAt += count;
    taken = static_cast<int>(count);
    return NoError;
}

int MemoryWrite(int, const unsigned char*, int, int&)
{
    return WriteFault;
}

int MemoryClose(int)
{
    return NoError;
}

void IgnoreStandardOutput(const char*, int)
{
}

void NoExit(int)
{
    std::abort();
}

[[noreturn]] void Mismatch(const char* what)
{
    std::fprintf(stderr, "layer and model differ: %s\n", what);
    std::abort();
}

// The model's conversion of chars after its leading blanks, of which there
// are start.
bool ModelConvertAfterBlanks(const std::string& chars, std::size_t& start, int& expected, std::size_t& stop)
{
    start = chars.find_first_not_of(' ');
    if (start == std::string::npos)
    {
        start = chars.size();
    }
    return ModelConvert(chars.substr(start), expected, stop);
}

// ParseInt against the model on the same text.
void CheckParseInt(const CountedString& text)
{
    std::int16_t errorPos = -1;
    const std::int16_t value = ParseInt(text, errorPos);
    const std::string chars(reinterpret_cast<const char*>(text.chars + 1),
                            static_cast<std::size_t>(text.length));
    std::size_t start = 0;
    int expected = 0;
    std::size_t stop = 0;
    const bool ok = ModelConvertAfterBlanks(chars, start, expected, stop);
    const int expectedPos = ok ? 0 : static_cast<int>(start + stop + 1);
    if (value != (ok ? expected : 0) || errorPos != expectedPos)
    {
        Mismatch("ParseInt");
    }
    if (PendingError() != 0)
    {
        Mismatch("ParseInt set the pending error");
    }
}

// ParseIntValue and PositionIn against the model on a text read in place.
void CheckInPlace(const TextView& text)
{
    const std::string chars(reinterpret_cast<const char*>(text.first), static_cast<std::size_t>(text.length));
    std::size_t start = 0;
    int expected = 0;
    std::size_t stop = 0;
    const bool ok = ModelConvertAfterBlanks(chars, start, expected, stop);
    if (ParseIntValue(text) != (ok ? expected : 0))
    {
        Mismatch("ParseIntValue");
    }
    const std::size_t blank = chars.find(' ');
    if (PositionIn(text, ' ') != (blank == std::string::npos ? 0 : static_cast<int>(blank) + 1))
    {
        Mismatch("PositionIn");
    }
}

TextFile file;
LineView line;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t ScriptLength = 8;
    if (size < 1 + ScriptLength)
    {
        return 0;
    }
    chunk = 1 + data[0] % 200;
    const std::uint8_t* script = data + 1;
    fileData = data + 1 + ScriptLength;
    fileSize = size - 1 - ScriptLength;
    platform = {MemoryOpenRead, MemoryOpenWrite,      MemoryRead, MemoryWrite,
                MemoryClose,    IgnoreStandardOutput, NoExit};
    ClearPendingError();
    file = TextFile{};
    line = LineView{};

    ReadingModel model = ModelOpen(fileData, fileSize);
    OpenRead(file, "input.txt");
    // Enough operations to read the whole file through any script.
    const std::size_t operations = 3 * fileSize + 2 * ScriptLength;
    for (std::size_t step = 0; step < operations && PendingError() == 0; ++step)
    {
        switch (script[step % ScriptLength] % 6)
        {
        case 0:
        case 1:
        {
            int expected = 0;
            const bool ok = ModelReadInt(model, expected);
            const std::int16_t value = ReadInt(file);
            if (value != expected || PendingError() != (ok ? 0 : 106))
            {
                Mismatch("ReadInt");
            }
            break;
        }
        case 2:
        {
            CountedString text{};
            ReadRest(file, text);
            const std::string expected = ModelReadRest(model);
            if (std::string(reinterpret_cast<const char*>(text.chars + 1),
                            static_cast<std::size_t>(text.length)) != expected)
            {
                Mismatch("ReadRest");
            }
            CheckParseInt(text);
            break;
        }
        case 3:
            SkipLine(file);
            ModelSkipLine(model);
            break;
        case 4:
        {
            ReadRest(file, line);
            const std::string expected = ModelReadRest(model);
            // The text stays as it was through the SkipLine that follows.
            if (script[step % ScriptLength] % 4 == 0)
            {
                SkipLine(file);
                ModelSkipLine(model);
            }
            if (std::string(reinterpret_cast<const char*>(line.text.first),
                            static_cast<std::size_t>(line.text.length)) != expected)
            {
                Mismatch("ReadRest in place");
            }
            CheckInPlace(line.text);
            break;
        }
        default:
            if (script[step % ScriptLength] >= 250)
            {
                OpenRead(file, "input.txt");
                model.at = 0;
            }
            break;
        }
    }
    if (PendingError() == 0)
    {
        CloseFile(file);
    }
    return 0;
}
