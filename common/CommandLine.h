// The one thing a program answers on its command line: asked for its usage
// (-h, --help) or its version (-V, --version) as the only argument, it says so
// and ends before it touches a file. Any other arguments are ignored.
#pragma once

// The lines that follow the first line of every version text, the six
// programs' and batchprograms', each ending with a line feed.
#define BATCHPROGRAMS_LICENCE_LINES                                                                          \
    "Copyright (c) 2026 the batchprograms contributors.\n"                                                   \
    "Free software under the MIT licence, with no warranty; see its LICENSE file.\n"

// What one program says of itself, given by a file beside the program.
struct ProgramUsage
{
    // The program's name, as the user types it.
    const char* name;
    // What it does, in one line without a line feed: the line that follows
    // the usage line, as the title of its manual page says it.
    const char* summary;
    // What it reads and writes, in lines that each end with a line feed.
    const char* description;
};

// Each program defines this once.
extern const ProgramUsage programUsage;

// Ends the program with exit code 0 after writing its usage for -h or --help
// or its version for -V or --version, when that is the only argument;
// otherwise returns and does nothing.
void AnswerCommandLine(int argumentCount, const char* const* arguments);
