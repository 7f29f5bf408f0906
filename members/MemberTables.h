// The sizes of members' tables, which the input checker holds a file to as
// well: a count above one is refused.
#pragma once

#include <cstdint>

constexpr std::int16_t MaxMemberItems = 5000;
constexpr std::int16_t MaxMembers = 500;
