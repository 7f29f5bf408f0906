// The writing state of a text file: buffer[0] up to buffer[held - 1] are
// written but not yet passed on. Characters reach the file in blocks of
// WriteBlockSize and at CloseFile.
#pragma once

struct WriteBlock
{
    int held;

    // Nothing held, as a file just created.
    void Start()
    {
        held = 0;
    }
};
