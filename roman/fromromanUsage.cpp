#include "common/CommandLine.h"

// What fromroman says of itself to --help.
const ProgramUsage programUsage = {
    "fromroman",
    "Write the value of a Roman numeral.",
    "Reads a Roman numeral from the first line of input.txt and writes its value\n"
    "to output.txt.\n",
};
