// batchprograms run: one of the six programs in each of many folders, at
// most a given number at once, with progress, a report and a resume.
#pragma once

// Runs the command line after "batchprograms": argv[0] is "run". Gives the
// exit status.
int RunCommand(int argc, char** argv);
