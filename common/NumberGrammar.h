// What a number is, and nothing of where its characters come from: the plain
// rule that every faster conversion in the layer must agree with.
#pragma once

#include <cstdint>

namespace TextFileDetail
{

// An optional sign, then decimal digits up to 2147483647 or $ and
// hexadecimal digits up to FFFFFFFF, using every one of the length
// characters; value is the low 16 bits. On failure it gives false, and stop
// is the 0-based index of the character where the conversion stopped, or
// length when the text ran out.
bool ConvertNumber(const unsigned char* text, int length, std::int16_t& value, int& stop);

// The same rule, giving the whole value of the number, sign applied, of which
// ConvertNumber's value is the low 16 bits.
bool ConvertWholeNumber(const unsigned char* text, int length, long long& whole, int& stop);

} // namespace TextFileDetail
