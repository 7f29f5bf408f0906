// The layer's pending error number, open to the layer's own tests so that
// one process can run many cases. Programs read it only through CheckIO.
#pragma once

int PendingError();
void ClearPendingError();

// Both bodies of the scan for a line's end, so that each is tested where the
// processor runs it; the wide one only where WideLineScan says so.
namespace TextFileDetail
{
int LineEndInSixteens(const unsigned char* text, int count);
int LineEndInThirtyTwos(const unsigned char* text, int count);
bool WideLineScan();
} // namespace TextFileDetail
