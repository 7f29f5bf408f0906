#include "common/CommandLine.h"

// What rects says of itself to --help.
const ProgramUsage programUsage = {
    "rects",
    "Find the rectangles among points, whatever the direction of their sides.",
    "Reads labelled points from input.txt and writes to output.txt the labels of\n"
    "every four that are the corners of a rectangle, whatever its orientation.\n",
};
