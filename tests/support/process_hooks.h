#pragma once

namespace melodeck::test {

// Work a test binary does once around its one QApplication: `before` once the command line is
// read and before the QApplication is made (the toolkit picks its platform and display then),
// `after` once the QApplication is gone. Neither runs when the binary only lists its tests.
// Call from a static initializer of the test file; returns true, to initialise a constant.
bool AddProcessHooks(void (*before)(), void (*after)());

// For the test main.
void RunBeforeApplication();
void RunAfterApplication();

}  // namespace melodeck::test
