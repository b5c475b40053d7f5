// The tests' entry: GoogleTest's flags, then optionally the command to test in place of
// the native executable, e.g.  session_test /usr/bin/node web/cli.mjs build/web/quillmere.wasm
#include <gtest/gtest.h>

#include "run_program.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) programUnderTest().assign(argv + 1, argv + argc);
    return RUN_ALL_TESTS();
}
