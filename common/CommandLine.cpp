#include "CommandLine.h"

#include "Platform.h"

#include <cstdlib>
#include <cstring>
#if defined(__wasi__)
#include <cstdint>
#include <wasi/api.h>
#endif

namespace
{

// A console on Windows expects CR LF; elsewhere a line ends with a line feed.
#if defined(_WIN32)
constexpr const char* LineEnd = "\r\n";
#else
constexpr const char* LineEnd = "\n";
#endif

void Write(const char* text)
{
    platform.writeStandardOutput(text, static_cast<int>(std::strlen(text)));
}

// Writes text with the host's line end for each line feed in it.
void WriteLines(const char* text)
{
    for (const char* end = std::strchr(text, '\n'); end != nullptr; end = std::strchr(text, '\n'))
    {
        platform.writeStandardOutput(text, static_cast<int>(end - text));
        Write(LineEnd);
        text = end + 1;
    }
    Write(text);
}

void WriteUsage(const ProgramUsage& usage)
{
    Write("Usage: ");
    Write(usage.name);
    Write(" [-h | --help | -V | --version]");
    Write(LineEnd);
    Write(usage.summary);
    Write(LineEnd);
    Write(LineEnd);
    WriteLines(usage.description);
    WriteLines("Both files are in the current folder, and input lines end with CR LF.\n"
               "\n"
               "Options, answered only as the one argument:\n"
               "  -h, --help     print this help and exit\n"
               "  -V, --version  print the version and exit\n"
               "Any other arguments are ignored: the program runs as it does with none.\n"
               "\n"
               "Check input.txt before a run: batchprograms check ");
    Write(usage.name);
    Write(LineEnd);
#if defined(_WIN32)
    Write("The manual: the page of ");
    Write(usage.name);
    Write(" in README.txt, beside the programs");
#else
    Write("The manual: man ");
    Write(usage.name);
#endif
    Write(LineEnd);
}

void WriteVersion(const ProgramUsage& usage)
{
    Write(usage.name);
    Write(" (batchprograms) " BATCHPROGRAMS_VERSION);
    Write(LineEnd);
    WriteLines(BATCHPROGRAMS_LICENCE_LINES);
}

// Whether an argument is one of the two spellings of an option.
bool Names(const char* argument, const char* shortName, const char* longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

void AnswerCommandLine(int argumentCount, const char* const* arguments)
{
    if (argumentCount != 2 || arguments == nullptr || arguments[1] == nullptr)
    {
        return;
    }
    if (Names(arguments[1], "-h", "--help"))
    {
        WriteUsage(programUsage);
    }
    else if (Names(arguments[1], "-V", "--version"))
    {
        WriteVersion(programUsage);
    }
    else
    {
        return;
    }
    platform.exitProgram(0);
}

namespace
{

// The arguments are answered at start-up, before main, so that no program's
// main has to know of them.
#if defined(_WIN32)
// The C runtime has split the command line before constructors run.
[[maybe_unused]] const bool commandLineAnswered = (AnswerCommandLine(__argc, __argv), true);
#elif defined(__wasi__)
// WASI's start-up passes constructors no arguments; the runtime gives them to
// whoever asks, before main as after.
[[gnu::constructor]] void AnswerAtStartUp()
{
    __wasi_size_t argumentCount = 0;
    __wasi_size_t textSize = 0;
    if (__wasi_args_sizes_get(&argumentCount, &textSize) != 0 || argumentCount != 2)
    {
        return;
    }
    char* arguments[2];
    // The runtime's name of the program can be a path of any length.
    auto* const text = static_cast<std::uint8_t*>(std::malloc(textSize));
    if (text != nullptr && __wasi_args_get(reinterpret_cast<std::uint8_t**>(arguments), text) == 0)
    {
        AnswerCommandLine(2, arguments);
    }
    std::free(text);
}
#else
// glibc calls each function of .init_array with the program's arguments.
void AnswerAtStartUp(int argumentCount, char** arguments, char**)
{
    AnswerCommandLine(argumentCount, arguments);
}
using StartUpFunction = void (*)(int, char**, char**);
[[gnu::section(".init_array"), gnu::used]] const StartUpFunction answerAtStartUp = AnswerAtStartUp;
#endif

} // namespace
