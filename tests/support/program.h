// The program's own code, for a test, a benchmark or the fuzzing harness: its main is
// renamed, so that the file that includes it has a main of its own and can still call it.
#pragma once

#define main quillmereMain
#include "main.cpp"
#undef main
