/*
 * Turns a byte buffer into the numbers and line texts that a reader under test is expected to
 * give. ModelOpen fixes where the text ends; the reading functions then share one position that
 * only moves forward, so their calls must follow the order of the reads they mirror. ModelReadInt
 * gathers a token and leaves its grammar to ModelConvert.
 */
#include "ReadingModel.h"

#include <cstring>

ReadingModel ModelOpen(const std::uint8_t* data, std::size_t size)
{
    const void* mark = std::memchr(data, 26, size);
    return {data, mark ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - data) : size, 0};
}

bool ModelConvert(const std::string& text, int& value, std::size_t& stop)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at++] == '-';
    }
    bool hexadecimal = false;
    if (at < text.size() && text[at] == '$')
    {
        hexadecimal = true;
        ++at;
    }
    if (at == text.size())
    {
        stop = at;
        return false;
    }
    std::uint64_t magnitude = 0;
    // Checked after each digit, the limit also keeps the 64-bit magnitude from overflowing.
    const std::uint64_t limit = hexadecimal ? 0xFFFFFFFFull : 2147483647ull;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        int digit = -1;
        if (c >= '0' && c <= '9')
        {
            digit = c - '0';
        }
        else if (hexadecimal && c >= 'a' && c <= 'f')
        {
            digit = c - 'a' + 10;
        }
        else if (hexadecimal && c >= 'A' && c <= 'F')
        {
            digit = c - 'A' + 10;
        }
        magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (digit < 0 || magnitude > limit)
        {
            stop = at;
            return false;
        }
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
    {
        bits = 0u - bits;
    }
    // The low 16 bits are taken as signed: 40000 gives 40000 - 65536 = -25536.
    value = static_cast<std::int16_t>(bits & 0xFFFFu);
    return true;
}

bool ModelReadInt(ReadingModel& model, int& value)
{
    // Line ends count as blanks here, so a number may come from a later line.
    while (model.at < model.size && model.text[model.at] <= ' ')
    {
        ++model.at;
    }
    std::string token;
    while (model.at < model.size && model.text[model.at] > ' ')
    {
        // Characters past the 32nd are consumed but not judged.
        if (token.size() < 32)
        {
            token += static_cast<char>(model.text[model.at]);
        }
        ++model.at;
    }
    value = 0;
    if (token.empty())
    {
        return true;
    }
    std::size_t stop = 0;
    if (!ModelConvert(token, value, stop))
    {
        value = 0;
        return false;
    }
    return true;
}

std::string ModelReadRest(ReadingModel& model)
{
    std::string rest;
    // The CR stays unread, so without a ModelSkipLine the next rest is empty.
    while (model.at < model.size && model.text[model.at] != '\r' && rest.size() < 255)
    {
        rest += static_cast<char>(model.text[model.at++]);
    }
    return rest;
}

void ModelSkipLine(ReadingModel& model)
{
    while (model.at < model.size)
    {
        // A lone LF does not end a line.
        if (model.text[model.at++] == '\r')
        {
            if (model.at < model.size && model.text[model.at] == '\n')
            {
                ++model.at;
            }
            return;
        }
    }
}
