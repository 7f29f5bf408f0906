#include "common/CommandLine.h"

// What toroman says of itself to --help.
const ProgramUsage programUsage = {
    "toroman",
    "Write a number as a Roman numeral.",
    "Reads a whole number from input.txt and writes it to output.txt as a Roman\n"
    "numeral.\n",
};
