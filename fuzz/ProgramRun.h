// Runs a program's main routine in this process over the bytes of its
// input.txt, with the file services replaced by memory, so that a fuzzer can
// drive whole runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ProgramRun
{
    int exitCode;
    std::string standardOutput;
    bool outputCreated;
    std::string output;
    bool shortWriteSeen;
};

// The program's main and a routine that gives its globals the values they
// have when the program starts.
ProgramRun RunProgram(int (*programMain)(), void (*resetGlobals)(), const std::uint8_t* data,
                      std::size_t size);

// Stops the process with a message when the run breaks a rule that every
// program keeps: exit 0 with nothing on standard output and every output line
// ended by CR LF, or one well-formed error line whose number is the exit code
// and an output of whole 128-character blocks.
void CheckEveryProgramsRules(const ProgramRun& run);

// Stops the process with the message.
[[noreturn]] void Violation(const std::string& message);
