// The character codes that the layer's rules name, given once for every room
// that applies a rule.
#pragma once

namespace TextFileDetail
{

constexpr unsigned char LineFeed = 10;
// Ends a line, with an LF right after it or alone.
constexpr unsigned char CarriageReturn = 13;
// Ends the readable text; no read consumes it.
constexpr unsigned char EndOfFileMark = 26;
// Codes 0 up to Separator end a number token; the others make one.
constexpr unsigned char Separator = 32;

} // namespace TextFileDetail
