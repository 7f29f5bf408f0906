// What the input checker asks of the layer beyond the operations that the
// programs call: where reading stands, and the pending error without ending
// the run, so that one process can check many files.
#pragma once

#include "common/TextFile.h"

// The number of characters consumed from the file since its last OpenRead.
long long ReadOffset(const TextFile& file);

// The pending error number, 0 while there is none.
int PendingError();

// Clears the pending error, so that the next file starts clean.
void ClearPendingError();
