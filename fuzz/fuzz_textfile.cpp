// The layer's reading side against a plain model of its rules: arbitrary
// bytes are read through ReadInt, ReadRest, SkipLine and a reopen in an order
// the input chooses, and every text read goes through ParseInt too. The first
// byte sets how many bytes each system read hands out, the next eight the
// order of the operations; the rest is the file.
#include "common/Platform.h"
#include "common/TextFile.h"
#include "common/TextFileState.h"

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

// The model: the readable text ends at the first code 26.
struct Model
{
    const std::uint8_t* text;
    std::size_t size;
    std::size_t at;
};

// The number grammar, written plainly: true and the 16-bit value, or false
// and the 0-based index where the conversion stopped.
bool ModelConvert(const std::string& text, int& value, std::size_t& stop)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at++] == '-';
    }
    bool hexadecimal = false;
    if (at < text.size() && text[at] == '$')
    {
        hexadecimal = true;
        ++at;
    }
    if (at == text.size())
    {
        stop = at;
        return false;
    }
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = hexadecimal ? 0xFFFFFFFFull : 2147483647ull;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        int digit = -1;
        if (c >= '0' && c <= '9')
        {
            digit = c - '0';
        }
        else if (hexadecimal && c >= 'a' && c <= 'f')
        {
            digit = c - 'a' + 10;
        }
        else if (hexadecimal && c >= 'A' && c <= 'F')
        {
            digit = c - 'A' + 10;
        }
        magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (digit < 0 || magnitude > limit)
        {
            stop = at;
            return false;
        }
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
    {
        bits = 0u - bits;
    }
    value = static_cast<std::int16_t>(bits & 0xFFFFu);
    return true;
}

bool ModelReadInt(Model& model, int& value)
{
    while (model.at < model.size && model.text[model.at] <= ' ')
    {
        ++model.at;
    }
    std::string token;
    while (model.at < model.size && model.text[model.at] > ' ')
    {
        if (token.size() < 32)
        {
            token += static_cast<char>(model.text[model.at]);
        }
        ++model.at;
    }
    value = 0;
    if (token.empty())
    {
        return true;
    }
    std::size_t stop = 0;
    if (!ModelConvert(token, value, stop))
    {
        value = 0;
        return false;
    }
    return true;
}

std::string ModelReadRest(Model& model)
{
    std::string rest;
    while (model.at < model.size && model.text[model.at] != '\r' && rest.size() < 255)
    {
        rest += static_cast<char>(model.text[model.at++]);
    }
    return rest;
}

void ModelSkipLine(Model& model)
{
    while (model.at < model.size)
    {
        if (model.text[model.at++] == '\r')
        {
            if (model.at < model.size && model.text[model.at] == '\n')
            {
                ++model.at;
            }
            return;
        }
    }
}

// ParseInt against the model on the same text.
void CheckParseInt(const CountedString& text)
{
    std::int16_t errorPos = -1;
    const std::int16_t value = ParseInt(text, errorPos);
    const std::string chars(reinterpret_cast<const char*>(text.chars + 1),
                            static_cast<std::size_t>(text.length));
    std::size_t start = 0;
    while (start < chars.size() && chars[start] == ' ')
    {
        ++start;
    }
    int expected = 0;
    std::size_t stop = 0;
    const bool ok = ModelConvert(chars.substr(start), expected, stop);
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

TextFile file;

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

    const void* mark = std::memchr(fileData, 26, fileSize);
    Model model{fileData,
                mark ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - fileData) : fileSize,
                0};
    OpenRead(file, "input.txt");
    // Enough operations to read the whole file through any script.
    const std::size_t operations = 3 * fileSize + 2 * ScriptLength;
    for (std::size_t step = 0; step < operations && PendingError() == 0; ++step)
    {
        switch (script[step % ScriptLength] % 5)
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
