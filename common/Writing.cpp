#include "common/Writing.h"

#include "common/Platform.h"

#include <cstring>

using TextFileDetail::pendingError;
using TextFileDetail::SetError;

namespace
{

bool CanWrite(const TextFile& file)
{
    if (pendingError != NoError)
    {
        return false;
    }
    if (file.mode != TextMode::Writing)
    {
        SetError(NotOpenForOutput);
        return false;
    }
    return true;
}

// Each block goes to the file the moment its last character is written; after
// a failure the rest of the characters are dropped.
void PutAcrossBlocks(TextFile& file, const unsigned char* characters, int count)
{
    while (count > 0)
    {
        int room = WriteBlockSize - file.write.held;
        const int part = count < room ? count : room;
        std::memcpy(file.buffer + file.write.held, characters, static_cast<size_t>(part));
        file.write.held += part;
        characters += part;
        count -= part;
        if (file.write.held == WriteBlockSize)
        {
            TextFileDetail::PassOnHeld(file);
            if (pendingError != NoError)
            {
                return;
            }
        }
    }
}

// Most texts are a few characters that leave the block unfinished; they are
// copied in place without a call.
inline void Put(TextFile& file, const unsigned char* characters, int count)
{
    if (file.write.held + count >= WriteBlockSize || count > 8)
    {
        PutAcrossBlocks(file, characters, count);
        return;
    }
    unsigned char* target = file.buffer + file.write.held;
    for (int index = 0; index < count; ++index)
    {
        target[index] = characters[index];
    }
    file.write.held += count;
}

} // namespace

// The held characters count as passed on even when the file system refuses
// them.
void TextFileDetail::PassOnHeld(TextFile& file)
{
    if (file.write.held == 0)
    {
        return;
    }
    int taken = 0;
    const int number = platform.write(file.handle, file.buffer, file.write.held, taken);
    if (number != NoError)
    {
        SetError(number);
    }
    else if (taken < file.write.held)
    {
        SetError(DiskFull);
    }
    file.write.held = 0;
}

// What a write stored past the block moves to the start once the block is
// passed on; after a failure it is dropped, as every later write is.
void TextFileDetail::PassOnFullBlock(TextFile& file)
{
    const int beyond = file.write.held - WriteBlockSize;
    file.write.held = WriteBlockSize;
    PassOnHeld(file);
    if (pendingError == NoError)
    {
        std::memmove(file.buffer, file.buffer + WriteBlockSize, static_cast<size_t>(beyond));
        file.write.held = beyond;
    }
}

void TextFileDetail::RefuseWrite(const TextFile& file)
{
    CanWrite(file);
}

void WriteText(TextFile& file, const CountedString& text)
{
    if (!CanWrite(file))
    {
        return;
    }
    Put(file, text.chars + 1, text.length);
}

void WriteText(TextFile& file, const char* text)
{
    if (!CanWrite(file))
    {
        return;
    }
    Put(file, reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}
