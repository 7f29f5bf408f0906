// The picture of a run: an SVG drawing of a folder's input.txt, read as the
// program reads it, and of the output.txt that the run wrote. The one drawing
// of `batchprograms show` and of the page, which runs the same code as WASI.
#pragma once

#include "batchprograms/check/Check.h"

#include <cstdio>
#include <string>

// Whether the program's row has a picture.
bool HasPicture(Program program);

// Writes the picture of folder/input.txt and folder/output.txt (the current
// folder's when folder is empty) to out as one SVG document, and says on
// notes what it could not draw: without output.txt it draws the input alone,
// and an input that the program would fail on is drawn as far as the program
// reads it. Gives 0 when it drew, 1 when input.txt cannot be read or the
// folder cannot be entered; then it writes nothing to out. Writes no file.
int ShowFolder(Program program, const std::string& folder, std::FILE* out, std::FILE* notes);
