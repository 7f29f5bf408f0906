// The size of chains' tables, which the input checker holds a file to as well.
#pragma once

// B and C items are numbered 1 to MaxChainItems, so position 0 of each table
// is unused; a count above it is refused.
constexpr int MaxChainItems = 1000;
