// The common case of each write that a program calls once for every number or
// character, inline so that a loop over thousands of them makes no call for
// each; a full block, a failure and a misuse go to Writing.cpp.
#pragma once

#include "common/TextFile.h"

#include "common/Digits.h"
#include "common/RunError.h"
#include "common/TextCodes.h"

#include <cstdint>

namespace TextFileDetail
{

// A word stored at any place in a buffer. Not a character type, so that the
// compiler knows such a store leaves the file's other fields and the pending
// error alone and need not read them again after it.
typedef std::uint64_t UnalignedWord __attribute__((aligned(1)));

// A write stores up to nine characters past the held ones, a sign and a word
// of digits, before it passes a full block on.
static_assert(ReadBlockSize >= WriteBlockSize + 9);

// Passes on what is held, as CloseFile does.
void PassOnHeld(TextFile& file);
void PassOnFullBlock(TextFile& file);
// A write with an error pending or the file not Writing.
void RefuseWrite(const TextFile& file);

} // namespace TextFileDetail

// The writes store their characters past the held ones first, where the
// buffer has room, and pass a full block on the moment it is full.
inline void WriteInt(TextFile& file, std::int16_t value)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing) [[likely]]
    {
        // The stores name the buffer itself and held is read once, so that
        // the compiler need not read the file's fields again after them.
        const int held = file.write.held;
        const bool negative = value < 0;
        const auto magnitude = static_cast<std::uint32_t>(negative ? -value : value);
        int count = 0;
        const std::uint64_t word = TextFileDetail::DigitsWord(magnitude, count);
        file.buffer[held] = '-';
        *reinterpret_cast<TextFileDetail::UnalignedWord*>(file.buffer + held + negative) = word;
        file.write.held = held + static_cast<int>(negative) + count;
        if (file.write.held >= WriteBlockSize) [[unlikely]]
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::RefuseWrite(file);
}

inline void WriteChar(TextFile& file, char character)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing) [[likely]]
    {
        file.buffer[file.write.held] = static_cast<unsigned char>(character);
        file.write.held += 1;
        if (file.write.held >= WriteBlockSize) [[unlikely]]
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::RefuseWrite(file);
}

inline void EndLine(TextFile& file)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing) [[likely]]
    {
        file.buffer[file.write.held] = TextFileDetail::CarriageReturn;
        file.buffer[file.write.held + 1] = TextFileDetail::LineFeed;
        file.write.held += 2;
        if (file.write.held >= WriteBlockSize) [[unlikely]]
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::RefuseWrite(file);
}

template <int Count> inline void WriteIntLine(TextFile& file, const std::int16_t (&values)[Count])
{
    // Seven characters at most for each value with its blank, and the word
    // of the last one's digits past them.
    static_assert(Count >= 1 && 7 * Count + 2 <= WriteBlockSize);
    static_assert(ReadBlockSize >= 2 * WriteBlockSize + 8);
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Writing) [[likely]]
    {
        // The whole line is stored past the held characters, and a block it
        // fills is passed on once it is stored: no other system call comes
        // between the two moments.
        int held = file.write.held;
        for (int index = 0; index < Count; ++index)
        {
            file.buffer[held] = ' ';
            held += static_cast<int>(index > 0);
            const bool negative = values[index] < 0;
            const auto magnitude = static_cast<std::uint32_t>(negative ? -values[index] : values[index]);
            int count = 0;
            const std::uint64_t word = TextFileDetail::DigitsWord(magnitude, count);
            file.buffer[held] = '-';
            *reinterpret_cast<TextFileDetail::UnalignedWord*>(file.buffer + held + negative) = word;
            held += static_cast<int>(negative) + count;
        }
        file.buffer[held] = TextFileDetail::CarriageReturn;
        file.buffer[held + 1] = TextFileDetail::LineFeed;
        file.write.held = held + 2;
        if (file.write.held >= WriteBlockSize) [[unlikely]]
        {
            TextFileDetail::PassOnFullBlock(file);
        }
        return;
    }
    TextFileDetail::RefuseWrite(file);
}
