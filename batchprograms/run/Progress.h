// The progress line of batchprograms run: what it says, and how much of it a
// terminal shows.
#pragma once

#include <cstddef>
#include <string>

// Where run stands after seconds: done of total (total -1 when the list is
// not read to its end yet), failed and held among them.
struct ProgressState
{
    long done = 0;
    long total = -1;
    long failed = 0;
    long held = 0;
    double seconds = 0;
};

// The least time run has taken before the line says the time left: a rate of
// the first moments says nothing of the rest.
constexpr double SecondsBeforeTimeLeft = 3;

// The line, cut to fewer than columns characters so that a terminal of that
// width never wraps it (0: no cut). It says the time left only after
// SecondsBeforeTimeLeft, and only when more than a second is left.
std::string ProgressText(const ProgressState& state, std::size_t columns);
