// A plain model of the layer's reading rules, written apart from the layer so
// that the fuzz targets can check the layer and the programs against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file as the model reads it: the readable text ends at the first code 26.
struct ReadingModel
{
    const std::uint8_t* text;
    std::size_t size;
    std::size_t at;
};

ReadingModel ModelOpen(const std::uint8_t* data, std::size_t size);

// The number grammar: true and the 16-bit value, or false and the 0-based
// index where the conversion stopped.
bool ModelConvert(const std::string& text, int& value, std::size_t& stop);

// ReadInt: false for a token that is not a number; value is 0 then and at the
// end of the text.
bool ModelReadInt(ReadingModel& model, int& value);

std::string ModelReadRest(ReadingModel& model);

void ModelSkipLine(ReadingModel& model);
