// Runs a program's main routine in this process over the bytes of its
// input.txt, with the file services replaced by memory, so that a fuzzer can
// drive whole runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file-service call, counted from 1 over every open, read, write and
// close of the run, that fails with the number; a write that fails with 101
// takes nothing, as on a full disk. Call 0 is no fault.
struct InjectedFault
{
    int call;
    int number;
};

struct ProgramRun
{
    int exitCode;
    std::string standardOutput;
    bool outputCreated;
    std::string output;
    bool shortWriteSeen;
    // Before each file-service call, how many characters output.txt held, or
    // -1 while it did not exist.
    std::vector<long> outputBeforeCall;
    bool faultMet;
};

// The program's main and a routine that gives its globals the values they
// have when the program starts.
ProgramRun RunProgram(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data,
                      std::size_t size, InjectedFault fault = {0, 0});

// Stops the process with a message when the run breaks a rule that every
// program keeps: exit 0 with nothing on standard output and every output line
// ended by CR LF, or one well-formed error line whose number is the exit code
// and an output of whole 128-character blocks.
void CheckEveryProgramsRules(const ProgramRun& run);

// Runs the program again over the same input with one file-service call of
// the run given failing, the call and its number chosen by the input's bytes,
// and stops the process unless that run ends with the number in a
// well-formed error line, output.txt just as it was at that call.
void CheckUnderFault(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data, std::size_t size,
                     const ProgramRun& faultless);

// A run checked as every fuzz target checks it first: RunProgram, then
// CheckEveryProgramsRules on it, then CheckUnderFault over the same input.
ProgramRun CheckedRun(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data,
                      std::size_t size);

// Stops the process with the message.
[[noreturn]] void Violation(const std::string& message);
