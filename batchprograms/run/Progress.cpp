/*
 * Builds the progress line in a fixed buffer from the counts and the mean rate since the start,
 * then cuts it to the terminal's width.
 */
#include "batchprograms/run/Progress.h"

#include <cstdio>

std::string ProgressText(const ProgressState& state, std::size_t columns)
{
    // At 0 seconds the rate is 0, which also keeps the division for the time left from running.
    const double rate = state.seconds > 0 ? static_cast<double>(state.done) / state.seconds : 0;
    char line[256];
    int length = state.total < 0
                     ? std::snprintf(line, sizeof line, "%ld done", state.done)
                     : std::snprintf(line, sizeof line, "%ld of %ld done", state.done, state.total);
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                            ", %ld failed, %ld held, %.0f a second", state.failed, state.held, rate);
    if (state.total >= 0 && rate > 0 && state.seconds >= SecondsBeforeTimeLeft)
    {
        const double left = static_cast<double>(state.total - state.done) / rate;
        if (left > 1)
        {
            // The half rounds a fraction up: 150 of 200 done in 100 s leaves 33.3 s, shown as 34.
            std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), ", %.0f s left",
                          left + 0.5);
        }
    }
    std::string text = line;
    // The last column is left free: a terminal may wrap a line that fills it.
    if (columns > 0 && text.size() >= columns)
    {
        text.resize(columns - 1);
    }
    return text;
}
