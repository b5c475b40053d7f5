// The program itself, for the fuzzing harness, which runs the whole dialogue in a forked
// child by calling quillmereMain.
#include "tests/support/program.h"
