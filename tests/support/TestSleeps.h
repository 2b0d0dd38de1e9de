// The test programs' sleeps. The engine waits for another thread (the loading
// screen's starting and stopping, a lost device coming back) by polling it in sleeps
// of 100 ms; a test waits for that thread, not for the time, so in the test programs
// those polls sleep a millisecond. Every other sleep (frame pacing, a test's own)
// lasts as asked.
#pragma once
#include <cstdint>

// Installs the test programs' sleep handler; main calls it once, and a test that
// replaced the handler calls it again to put it back.
void QwUseTestSleeps();
