// The program itself, for the fuzzing harness: its main under another name, so that
// the harness can run the whole dialogue in a forked child.
#define main quillmereMain
#include "main.cpp"
