// The life of a file: open under a name, closed once; the reads and writes in
// between live in Reading.cpp and Writing.cpp.
#include "common/TextFile.h"

#include "common/Platform.h"

#include <cstring>

using TextFileDetail::SetError;

namespace
{

void CopyName(TextFile& file, const char* name)
{
    size_t length = std::strlen(name);
    if (length > MaxNameLength)
    {
        // A name of 100 characters is cut to its first 79 with no error, leaving name[79] for the
        // terminator; the platform is then asked for the cut name.
        length = MaxNameLength;
    }
    std::memcpy(file.name, name, length);
    file.name[length] = '\0';
}

} // namespace

void OpenRead(TextFile& file, const char* name)
{
    // Without this test, CloseFile would record FileNotOpen for a file that is already Closed,
    // such as one on its first use.
    if (file.mode != TextMode::Closed)
    {
        CloseFile(file);
    }
    CopyName(file, name);
    const int number = platform.openRead(file.name, file.handle);
    if (number != NoError)
    {
        SetError(number);
        return;
    }
    // Set only once the open has succeeded, so a failed open leaves the mode Closed.
    file.mode = TextMode::Reading;
    file.read.Start();
}

void OpenWrite(TextFile& file, const char* name)
{
    if (file.mode != TextMode::Closed)
    {
        CloseFile(file);
    }
    CopyName(file, name);
    const int number = platform.openWrite(file.name, file.handle);
    if (number != NoError)
    {
        SetError(number);
        return;
    }
    file.mode = TextMode::Writing;
    file.write.Start();
}

void CloseFile(TextFile& file)
{
    if (file.mode == TextMode::Closed)
    {
        SetError(FileNotOpen);
        return;
    }
    if (file.mode == TextMode::Writing)
    {
        // Must come before the close, since the held characters, fewer than a block, are written
        // through the handle.
        TextFileDetail::PassOnHeld(file);
    }
    // Reached even when that last write failed, so the handle is still given back.
    const int number = platform.close(file.handle);
    if (number != NoError)
    {
        SetError(number);
    }
    file.mode = TextMode::Closed;
    file.read.Forget();
}
