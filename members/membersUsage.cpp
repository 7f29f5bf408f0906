#include "common/CommandLine.h"

// What members says of itself to --help.
const ProgramUsage programUsage = {
    "members",
    "List the items whose members' kinds add up to more than 0.",
    "Reads items and the members each lists from input.txt and writes to\n"
    "output.txt, for each item whose members' kinds add up to more than 0, that\n"
    "sum and its members of kind 1.\n",
};
