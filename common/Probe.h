// What the input checker asks of the layer beyond the operations that the
// programs call: where reading stands, and the pending error without ending
// the run, so that one process can check many files.
#pragma once

#include "common/TextFile.h"

// Only this many characters of a token count for ReadInt; the rest of it is
// passed over.
constexpr int MaxTokenLength = 32;

// The number of characters consumed from the file since its last OpenRead.
long long ReadOffset(const TextFile& file);

// The pending error number, 0 while there is none.
int PendingError();

// Clears the pending error, so that the next file starts clean.
void ClearPendingError();

// How many of the first count characters of text are the character, from the
// first on: the run that ParseInt passes over, by the same scan.
int CharacterRun(const unsigned char* text, int count, unsigned char character);
