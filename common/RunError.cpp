/*
 * Keeps the run's one pending error and turns it into the closing error line and exit code.
 * RefuseInput records through SetError, which keeps an earlier number; ExitWithPendingError hands
 * the pending one to ErrorExit, which writes and exits through `platform`.
 */
#include "common/RunError.h"

#include "common/Platform.h"
#include "common/Probe.h"

#include <cstdint>
#include <cstdlib>

int TextFileDetail::pendingError = NoError;

namespace
{

// The layer's start-up, before main. It does nothing else a program can see.
[[maybe_unused]] const bool hostPrepared = (PrepareHost(), true);

// Fills text[0] to text[3] from the last digit back and adds no terminator, so the template around
// the field survives.
void PutHex(char* text, std::uint16_t value)
{
    const char digits[] = "0123456789ABCDEF";
    for (int place = 3; place >= 0; --place)
    {
        text[place] = digits[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
}

} // namespace

std::uint16_t SourceNumber(const char* path)
{
    const char* name = path;
    for (const char* character = path; *character != '\0'; ++character)
    {
        if (*character == '/' || *character == '\\')
        {
            name = character + 1;
        }
    }
    std::uint32_t hash = 2166136261u;
    for (const char* character = name; *character != '\0'; ++character)
    {
        hash = (hash ^ static_cast<unsigned char>(*character)) * 16777619u;
    }
    // Folds the 32-bit FNV-1a hash into four hex digits; two names can share a number.
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

void RefuseInput()
{
    TextFileDetail::SetError(InvalidNumber);
}

void TextFileDetail::ExitWithPendingError(const char* file, int line)
{
    ErrorExit(pendingError, file, line);
}

void ErrorExit(int number, const char* file, int line)
{
    char text[] = "Runtime error 000 at 0000:0000.\r\n";
    // 106 gives '1', '0', '6'. The offsets here and below match the template's zeros, so change
    // them together.
    text[14] = static_cast<char>('0' + number / 100 % 10);
    text[15] = static_cast<char>('0' + number / 10 % 10);
    text[16] = static_cast<char>('0' + number % 10);
    PutHex(text + 21, SourceNumber(file));
    PutHex(text + 26, static_cast<std::uint16_t>(line));
    platform.writeStandardOutput(text, static_cast<int>(sizeof text) - 1);
    platform.exitProgram(number);
    // A replacement that returns must not let the program run on.
    std::abort();
}

int PendingError()
{
    return TextFileDetail::pendingError;
}

void ClearPendingError()
{
    TextFileDetail::pendingError = NoError;
}
