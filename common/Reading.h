// The common case of each read that a program calls once for every number or
// line, inline so that a loop over thousands of them makes no call for each;
// every other case goes to the whole operation in Reading.cpp.
#pragma once

#include "common/TextFile.h"

#include "common/Digits.h"
#include "common/LineScan.h"
#include "common/RunError.h"
#include "common/TextCodes.h"

#include <cstdint>
#include <cstring>

namespace TextFileDetail
{

std::int16_t ReadIntInFull(TextFile& file);
bool FindTokens(TextFile& file);
void ReadRestInFull(TextFile& file, LineView& line);
void SkipLineInFull(TextFile& file);

} // namespace TextFileDetail

// One to four plain digits from the token cursor, the common case.
// FindTokens renews the cursor once per 64 characters, so that where a token
// starts does not wait for the token before it to be converted.
inline std::int16_t ReadInt(TextFile& file)
{
    ReadBlock& block = file.read;
    if (TextFileDetail::pendingError == 0 && (block.KnowsTokens() || TextFileDetail::FindTokens(file)))
        [[likely]]
    {
        int start = 0;
        int end = 0;
        block.TakeToken(start, end);
        std::uint32_t word = 0;
        std::memcpy(&word, file.buffer + start, sizeof word);
        return static_cast<std::int16_t>(TextFileDetail::ShortDigitsValue(word, end - start));
    }
    return TextFileDetail::ReadIntInFull(file);
}

inline void ReadRest(TextFile& file, LineView& line)
{
    ReadBlock& block = file.read;
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Reading && block.position < block.filled)
    {
        int end = 0;
        if (!block.KnowsLineWordEnd(end))
        {
            const TextFileDetail::LineEndWord word =
                TextFileDetail::LineEndWordOfRun(file.buffer, block.LineWordSearchFrom(), block.filled);
            block.KeepLineWord(word.start, word.ends);
            end = word.ends != 0 ? word.start + __builtin_ctzll(word.ends) : block.filled;
        }
        // In place when the CR and the character after it lie in this block:
        // SkipLine then reads no other block over the text, and it is kept
        // for SkipLine.
        if (end < block.filled - 1 && file.buffer[end] == TextFileDetail::CarriageReturn)
        {
            block.KeepLineEnd(end,
                              end + 1 + static_cast<int>(file.buffer[end + 1] == TextFileDetail::LineFeed));
            const int length =
                end - block.position < MaxStringLength ? end - block.position : MaxStringLength;
            line.text = {file.buffer + block.position, length};
            block.position += length;
            return;
        }
    }
    TextFileDetail::ReadRestInFull(file, line);
}

inline void SkipLine(TextFile& file)
{
    if (TextFileDetail::pendingError == 0 && file.mode == TextMode::Reading && file.read.KnowsLineEnd())
    {
        file.read.SkipKnownLine();
        return;
    }
    TextFileDetail::SkipLineInFull(file);
}
