#include "common/CommandLine.h"

// What axisrects says of itself to --help.
const ProgramUsage programUsage = {
    "axisrects",
    "Find the rectangles with sides along the axes among points.",
    "Reads labelled points from input.txt and writes to output.txt the labels of\n"
    "every four that are the corners of a rectangle with sides along the axes.\n",
};
