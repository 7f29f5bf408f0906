// How the tool says that something failed, and how it ends then: one line,
// "batchprograms COMMAND: what failed: why", on standard error, and one exit
// policy for every command.
#pragma once

#include <cstdio>
#include <string>

// 1: a failure at run time, a file that cannot be read or written, a folder
// that cannot be entered, a program that cannot be started, a folder with a
// finding, a run that failed.
constexpr int ExitFailed = 1;
// 2: a mistake in the command line, and nothing else.
constexpr int ExitUsage = 2;

// Writes "batchprograms COMMAND: WHAT: WHY" on to, without ": WHY" when why
// is empty and without " COMMAND" when command is empty.
void Diagnose(std::FILE* to, const char* command, const std::string& what, const std::string& why = {});

// A mistake in the command line: the diagnostic and then the usage on to.
// Gives ExitUsage.
int UsageError(const char* command, const std::string& what, const char* usage, std::FILE* to = stderr);

// A failure at run time, said on standard error. Gives ExitFailed.
int Failure(const char* command, const std::string& what, const std::string& why = {});
