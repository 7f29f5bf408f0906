#include "common/Reading.h"

#include "common/NumberGrammar.h"
#include "common/Platform.h"
#include "common/Probe.h"
#include "common/TextCodes.h"
#include "common/TokenClasses.h"

#include <cstring>

using TextFileDetail::EndOfFileMark;
using TextFileDetail::LineFeed;
using TextFileDetail::pendingError;
using TextFileDetail::Separator;
using TextFileDetail::SetError;

namespace
{

constexpr int EndOfText = -1;

bool CanRead(const TextFile& file)
{
    if (pendingError != NoError)
    {
        return false;
    }
    if (file.mode != TextMode::Reading)
    {
        SetError(NotOpenForInput);
        return false;
    }
    return true;
}

// A failed read ends the readable text; its error stays pending.
[[gnu::noinline]] bool Refill(TextFile& file)
{
    if (file.read.atPhysicalEnd)
    {
        return false;
    }
    int taken = 0;
    const int number = platform.read(file.handle, file.buffer, ReadBlockSize, taken);
    if (number != NoError || taken <= 0)
    {
        SetError(number);
        file.read.atPhysicalEnd = true;
        return false;
    }
    file.read.Advance(taken);
    return true;
}

// The next character, unconsumed, or EndOfText at the physical end or at a
// code 26, which is never consumed.
inline int Peek(TextFile& file)
{
    if (file.read.position == file.read.filled && !Refill(file))
    {
        return EndOfText;
    }
    const unsigned char character = file.buffer[file.read.position];
    return character == EndOfFileMark ? EndOfText : character;
}

// ReadInt for every token: one that crosses a block, one of more than 32
// characters, one that is not plain digits.
[[gnu::noinline]] std::int16_t ReadAnyInt(TextFile& file)
{
    if (!CanRead(file))
    {
        return 0;
    }
    ReadBlock& block = file.read;
    int character = Peek(file);
    while (character != EndOfText && character <= Separator)
    {
        ++block.position;
        character = Peek(file);
    }
    if (character == EndOfText)
    {
        return 0;
    }
    // A token that ends inside the block is converted where it stands.
    const unsigned char* const start = file.buffer + block.position;
    const unsigned char* const end = file.buffer + block.filled;
    const unsigned char* next = start;
    while (next != end && *next > Separator)
    {
        ++next;
    }
    const int length = static_cast<int>(next - start);
    std::int16_t value = 0;
    int stop = 0;
    if (next < end && length <= MaxTokenLength)
    {
        block.position += length;
        if (!TextFileDetail::ConvertNumber(start, length, value, stop))
        {
            SetError(InvalidNumber);
            return 0;
        }
        return value;
    }
    unsigned char token[MaxTokenLength];
    int kept = 0;
    while (character != EndOfText && character > Separator)
    {
        if (kept < MaxTokenLength)
        {
            token[kept++] = static_cast<unsigned char>(character);
        }
        ++block.position;
        character = Peek(file);
    }
    if (pendingError != NoError)
    {
        return 0;
    }
    if (!TextFileDetail::ConvertNumber(token, kept, value, stop))
    {
        SetError(InvalidNumber);
        return 0;
    }
    return value;
}

} // namespace

// A token that runs past the span is left for the next cursor, which starts
// at the separators before it. Near the end of the block, and with a code 26
// ahead, the whole operation reads on without a cursor.
bool TextFileDetail::FindTokens(TextFile& file)
{
    ReadBlock& block = file.read;
    block.DropTokens();
    if (pendingError != NoError || file.mode != TextMode::Reading ||
        block.filled - block.position < CursorSpan)
    {
        return false;
    }
    const CharacterClasses classes = Classify(file.buffer + block.position);
    if (classes.marks != 0)
    {
        return false;
    }
    return block.KeepTokens(classes.tokenCharacters, classes.digits);
}

// What the inline ReadInt does not take: plain digits of up to nine
// characters near the end of the block are still read where they stand.
std::int16_t TextFileDetail::ReadIntInFull(TextFile& file)
{
    if (pendingError == NoError && file.mode == TextMode::Reading)
    {
        ReadBlock& block = file.read;
        const unsigned char* next = file.buffer + block.position;
        const unsigned char* const end = file.buffer + block.filled;
        while (next < end && *next <= Separator && *next != EndOfFileMark)
        {
            ++next;
        }
        const unsigned char* const start = next;
        std::uint32_t magnitude = 0;
        while (next < end && static_cast<unsigned>(*next - '0') <= 9)
        {
            magnitude = magnitude * 10 + static_cast<std::uint32_t>(*next - '0');
            ++next;
        }
        if (next < end && *next <= Separator && next > start && next - start <= 9)
        {
            block.position = static_cast<int>(next - file.buffer);
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude & 0xFFFFu));
        }
        block.position = static_cast<int>(start - file.buffer);
    }
    return ReadAnyInt(file);
}

void ReadRest(TextFile& file, CountedString& text)
{
    text.length = 0;
    if (!CanRead(file))
    {
        return;
    }
    ReadBlock& block = file.read;
    // Block by block: the part up to a CR, a code 26 or the length limit.
    while (text.length < MaxStringLength)
    {
        if (block.position == block.filled && !Refill(file))
        {
            break;
        }
        const unsigned char* const start = file.buffer + block.position;
        const int left = MaxStringLength - text.length;
        const int span = block.filled - block.position < left ? block.filled - block.position : left;
        const int end = TextFileDetail::LineEnd(start, span);
        std::memcpy(text.chars + 1 + text.length, start, static_cast<size_t>(end));
        text.length += end;
        block.position += end;
        if (end < span)
        {
            break;
        }
    }
    if (pendingError != NoError)
    {
        text.length = 0;
    }
}

// The line lies across blocks, or ends at a code 26 or at the end of the text.
void TextFileDetail::ReadRestInFull(TextFile& file, LineView& line)
{
    CountedString text;
    ReadRest(file, text);
    std::memcpy(line.copy, text.chars + 1, static_cast<size_t>(text.length));
    line.text = {line.copy, text.length};
}

// SkipLine where ReadRest did not leave the line's end.
void TextFileDetail::SkipLineInFull(TextFile& file)
{
    if (!CanRead(file))
    {
        return;
    }
    ReadBlock& block = file.read;
    // Block by block up to the first CR; a code 26 before it ends the text.
    for (;;)
    {
        if (block.position == block.filled && !Refill(file))
        {
            return;
        }
        const int span = block.filled - block.position;
        const int end = LineEnd(file.buffer + block.position, span);
        block.position += end;
        if (end == span)
        {
            continue;
        }
        if (file.buffer[block.position] == EndOfFileMark)
        {
            return;
        }
        ++block.position;
        if (Peek(file) == LineFeed)
        {
            ++block.position;
        }
        return;
    }
}

long long ReadOffset(const TextFile& file)
{
    return file.read.Offset();
}
