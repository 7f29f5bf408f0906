/*
 * Runs a program's main inside this process with its file services replaced by ones in memory,
 * then checks what it left behind. CheckedRun does a faultless run first, whose record then serves
 * as the measure for a second run in which one file-service call fails. The services share the
 * static state below, which RunProgram sets before each run, so runs cannot overlap. A broken rule
 * ends the process.
 */
#include "ProgramRun.h"

#include "common/Platform.h"
#include "common/Probe.h"
#include "common/TextFile.h"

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
// The record the services write to; it is null outside RunProgram, so they may be called only
// during a run.
ProgramRun* current;
InjectedFault injected;

// Counts the call, and gives whether it is the one that fails.
bool FailsNow()
{
    // The size is noted before the call acts, with -1 for no output file yet. CheckUnderFault
    // later compares the output with it.
    current->outputBeforeCall.push_back(current->outputCreated ? static_cast<long>(current->output.size())
                                                               : -1);
    // Calls count from 1, since this one's entry is already in the list.
    const bool fails = static_cast<int>(current->outputBeforeCall.size()) == injected.call;
    current->faultMet = current->faultMet || fails;
    return fails;
}

// Carries the exit code from ThrowExit up to the catch in RunProgram.
struct ProgramExit
{
    int code;
};

int MemoryOpenRead(const char* name, int& handle)
{
    if (FailsNow())
    {
        return injected.number;
    }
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
    if (FailsNow())
    {
        return injected.number;
    }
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
    if (FailsNow())
    {
        taken = 0;
        return injected.number;
    }
    // Small reads make every boundary of the layer's buffer come up.
    std::size_t count = inputSize - inputAt;
    if (count > static_cast<std::size_t>(size))
    {
        count = static_cast<std::size_t>(size);
    }
    // At the end of the input the count is 0, which is returned with NoError.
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
    // Set before the fault is considered, so even a failed short write must be the last one.
    current->shortWriteSeen = size < WriteBlockSize;
    if (FailsNow())
    {
        taken = 0;
        // A full disk shows as a successful call that took nothing, so the program has to notice
        // it by comparing the counts.
        return injected.number == DiskFull ? NoError : injected.number;
    }
    current->output.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    taken = size;
    return NoError;
}

int MemoryClose(int)
{
    return FailsNow() ? injected.number : NoError;
}

void CaptureStandardOutput(const char* text, int length)
{
    current->standardOutput.append(text, static_cast<std::size_t>(length));
}

// The exit service must not return to its caller; throwing leaves programMain without ending the
// process.
void ThrowExit(int code)
{
    throw ProgramExit{code};
}

} // namespace

// Does not return, so callers need no path for going on after a broken rule.
void Violation(const std::string& message)
{
    std::fprintf(stderr, "rule broken: %s\n", message.c_str());
    std::abort();
}

// Ends in the same way whether programMain returns its code or exits through the platform. The
// data is not copied and must stay valid during the run.
ProgramRun RunProgram(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data,
                      std::size_t size, InjectedFault fault)
{
    ProgramRun run{0, "", false, "", false, {}, false};
    current = &run;
    injected = fault;
    inputData = data;
    inputSize = size;
    inputAt = 0;
    platform = {MemoryOpenRead, MemoryOpenWrite,       MemoryRead, MemoryWrite,
                MemoryClose,    CaptureStandardOutput, ThrowExit};
    // Earlier runs in this process may have left an error or changed globals; both are reset so
    // that each run starts alike.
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

namespace
{

void CheckErrorLine(const ProgramRun& run)
{
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03d at ", run.exitCode);
    const std::string& text = run.standardOutput;
    // The fixed start takes 21 characters, then come four hex digits, a colon, four more and the
    // end, 33 in all, as in "Runtime error 002 at 1A2B:0C3D." with CR LF. The size is tested
    // first, which keeps the later positions in range.
    const bool wellFormed = run.exitCode > 0 && run.exitCode < 256 && text.size() == 33 &&
                            text.compare(0, 21, line) == 0 && text[25] == ':' &&
                            text.compare(30, 3, ".\r\n") == 0 &&
                            text.find_first_not_of("0123456789ABCDEF", 21) == 25 &&
                            text.find_first_not_of("0123456789ABCDEF", 26) == 30;
    if (!wellFormed)
    {
        Violation("a malformed error line for exit code " + std::to_string(run.exitCode) + ": " + text);
    }
}

} // namespace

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
            // Each LF needs a CR before it and each CR an LF after it; the tests for the first and
            // last position keep the neighbour inside the text.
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
    CheckErrorLine(run);
    // Only the write at the close may be short, so a program that stops with an error leaves whole
    // blocks or nothing.
    if (run.output.size() % WriteBlockSize != 0)
    {
        Violation("after an error, output.txt holds a part of a block");
    }
}

void CheckUnderFault(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data, std::size_t size,
                     const ProgramRun& faultless)
{
    const auto calls = static_cast<std::uint32_t>(faultless.outputBeforeCall.size());
    if (calls == 0)
    {
        return;
    }
    // The fault is derived from the input alone, so the same input meets the same fault again.
    std::uint32_t hash = 2166136261u;
    for (std::size_t at = 0; at < size; ++at)
    {
        hash = (hash ^ data[at]) * 16777619u;
    }
    // The system's own numbers, a full disk, and the device failures.
    constexpr int numbers[] = {FileNotFound,  PathNotFound,  NoFreeHandle,
                               AccessRefused, InvalidHandle, DiskFull};
    constexpr std::uint32_t numberCount = sizeof numbers / sizeof numbers[0];
    // With six listed numbers the choice runs from 0 to 37: 0 to 5 pick from the list, 6 gives
    // DeviceFailure and 37 gives DeviceFailure + 31.
    const std::uint32_t choice = (hash >> 16) % (numberCount + 32);
    const int number =
        choice < numberCount ? numbers[choice] : DeviceFailure + static_cast<int>(choice - numberCount);
    const InjectedFault fault{static_cast<int>(1 + hash % calls), number};
    const ProgramRun run = RunProgram(programMain, resetGlobals, data, size, fault);
    // Up to the fault the run should repeat the faultless one, so it must reach the chosen call.
    if (!run.faultMet)
    {
        Violation("the run made fewer file-service calls with a fault than without");
    }
    if (run.exitCode != number)
    {
        Violation("call " + std::to_string(fault.call) + " failed with " + std::to_string(number) +
                  " but the run ended with " + std::to_string(run.exitCode));
    }
    // The whole-block rule is not applied here, because a failing close can follow a short last
    // write.
    CheckErrorLine(run);
    const long before = faultless.outputBeforeCall[static_cast<std::size_t>(fault.call - 1)];
    // With -1 the output must not exist; with 0 it must exist and be empty; otherwise it must hold
    // exactly that many first bytes of the faultless output.
    if (run.outputCreated != (before >= 0) ||
        (before >= 0 && run.output != faultless.output.substr(0, static_cast<std::size_t>(before))))
    {
        Violation("after a failure of call " + std::to_string(fault.call) +
                  ", output.txt is not as it was at that call");
    }
}

ProgramRun CheckedRun(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data,
                      std::size_t size)
{
    const ProgramRun run = RunProgram(programMain, resetGlobals, data, size);
    // The faultless run has to pass before it can serve as the measure for the run with a fault.
    CheckEveryProgramsRules(run);
    CheckUnderFault(programMain, resetGlobals, data, size, run);
    return run;
}
