// A command of the tool: its name, its usage and its help, and the routine
// that runs it. Each command's file defines its own; batchprograms.cpp
// lists them.
#pragma once

#include <cstring>
#include <string>

struct Command
{
    const char* name;
    // Its usage lines, the first after "usage: ", the others indented to
    // stand under it.
    const char* usage;
    // One line of the tool's help.
    const char* summary;
    // What COMMAND --help prints.
    std::string (*help)();
    // Runs it on the arguments after its name, other than a lone --help.
    // Gives the exit status.
    int (*run)(int count, char** arguments);
};

// The tail of the help of a command whose only options are --help and
// --version, up to its exit statuses.
#define HELP_OPTION_ALONE                                                                                    \
    "\n"                                                                                                     \
    "Options:\n"                                                                                             \
    "  -h, --help     print this help and exit\n"                                                            \
    "  -V, --version  print the version and exit\n"                                                          \
    "\n"                                                                                                     \
    "Exit status:\n"

// The commands, in the order of the tool's usage.
extern const Command checkCommand;
extern const Command explainCommand;
extern const Command showCommand;
extern const Command runCommand;
extern const Command reportCommand;

// Whether the argument is the short or the long name of an option.
inline bool IsOption(const char* argument, const char* shortName, const char* longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

// Whether the argument is an option that the command does not know: it starts
// with a dash and is not a lone one, which names a file or standard input.
// Every command refuses one, and takes what follows -- as no option.
inline bool IsUnknownOption(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0';
}
