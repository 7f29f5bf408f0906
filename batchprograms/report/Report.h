// batchprograms report: the reports of several runs of one program joined,
// as one summary or as the list of the folders to run again.
#pragma once

// Runs the command line after "batchprograms": argv[0] is "report". Gives the
// exit status.
int ReportCommand(int argc, char** argv);
