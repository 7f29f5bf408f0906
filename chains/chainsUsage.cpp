#include "common/CommandLine.h"

// What chains says of itself to --help.
const ProgramUsage programUsage = {
    "chains",
    "Find the chains from C items through B items to A items.",
    "Reads relation lines between items of classes A, B and C from input.txt and\n"
    "writes to output.txt, for each C item, its chain through its first B item to\n"
    "that B item's first A item.\n",
};
