#include "ProgramRun.h"

#include "common/Platform.h"
#include "common/TextFile.h"
#include "common/TextFileState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int InputHandle = 3;
constexpr int OutputHandle = 4;

const std::uint8_t* inputData;
std::size_t inputSize;
std::size_t inputAt;
ProgramRun* current;

struct ProgramExit
{
    int code;
};

int MemoryOpenRead(const char* name, int& handle)
{
    if (std::strcmp(name, "input.txt") != 0)
    {
        return FileNotFound;
    }
    handle = InputHandle;
    inputAt = 0;
    return NoError;
}

int MemoryOpenWrite(const char* name, int& handle)
{
    if (std::strcmp(name, "output.txt") != 0)
    {
        return AccessRefused;
    }
    handle = OutputHandle;
    current->outputCreated = true;
    current->output.clear();
    current->shortWriteSeen = false;
    return NoError;
}

int MemoryRead(int handle, unsigned char* buffer, int size, int& taken)
{
    if (handle != InputHandle)
    {
        Violation("read from a handle that is not the input's");
    }
    // Small reads make every boundary of the layer's buffer come up.
    std::size_t count = inputSize - inputAt;
    if (count > static_cast<std::size_t>(size))
    {
        count = static_cast<std::size_t>(size);
    }
    if (count > 97)
    {
        count = 97;
    }
    std::memcpy(buffer, inputData + inputAt, count);
    inputAt += count;
    taken = static_cast<int>(count);
    return NoError;
}

int MemoryWrite(int handle, const unsigned char* buffer, int size, int& taken)
{
    if (handle != OutputHandle)
    {
        Violation("write to a handle that is not the output's");
    }
    // Every write but the one at the close is one whole block.
    if (size > WriteBlockSize || current->shortWriteSeen)
    {
        Violation("a write that is not a whole block before the close");
    }
    current->shortWriteSeen = size < WriteBlockSize;
    current->output.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    taken = size;
    return NoError;
}

int MemoryClose(int)
{
    return NoError;
}

void CaptureStandardOutput(const char* text, int length)
{
    current->standardOutput.append(text, static_cast<std::size_t>(length));
}

void ThrowExit(int code)
{
    throw ProgramExit{code};
}

} // namespace

void Violation(const std::string& message)
{
    std::fprintf(stderr, "rule broken: %s\n", message.c_str());
    std::abort();
}

ProgramRun RunProgram(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data,
                      std::size_t size)
{
    ProgramRun run{0, "", false, "", false};
    current = &run;
    inputData = data;
    inputSize = size;
    inputAt = 0;
    platform = {MemoryOpenRead, MemoryOpenWrite,       MemoryRead, MemoryWrite,
                MemoryClose,    CaptureStandardOutput, ThrowExit};
    ClearPendingError();
    resetGlobals();
    try
    {
        run.exitCode = programMain();
    }
    catch (const ProgramExit& exit)
    {
        run.exitCode = exit.code;
    }
    current = nullptr;
    return run;
}

void CheckEveryProgramsRules(const ProgramRun& run)
{
    if (run.exitCode == 0)
    {
        if (!run.standardOutput.empty())
        {
            Violation("exit 0 with something on standard output");
        }
        if (!run.outputCreated)
        {
            Violation("exit 0 without output.txt");
        }
        for (std::size_t at = 0; at < run.output.size(); ++at)
        {
            const bool lineFeed = run.output[at] == '\n';
            const bool carriageReturn = run.output[at] == '\r';
            if ((lineFeed && (at == 0 || run.output[at - 1] != '\r')) ||
                (carriageReturn && (at + 1 == run.output.size() || run.output[at + 1] != '\n')))
            {
                Violation("a line end other than CR LF");
            }
        }
        if (!run.output.empty() && run.output.back() != '\n')
        {
            Violation("the last line has no line end");
        }
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03d at ", run.exitCode);
    const std::string& text = run.standardOutput;
    const bool wellFormed = run.exitCode > 0 && run.exitCode < 256 && text.size() == 33 &&
                            text.compare(0, 21, line) == 0 && text[25] == ':' &&
                            text.compare(30, 3, ".\r\n") == 0 &&
                            text.find_first_not_of("0123456789ABCDEF", 21) == 25 &&
                            text.find_first_not_of("0123456789ABCDEF", 26) == 30;
    if (!wellFormed)
    {
        Violation("a malformed error line for exit code " + std::to_string(run.exitCode) + ": " + text);
    }
    if (run.output.size() % WriteBlockSize != 0)
    {
        Violation("after an error, output.txt holds a part of a block");
    }
}
