// Guards every test program installs at its start (tests/support/TestMain.cpp):
// - each test picks its death-test style from the threads alive at its start: "fast"
//   (fork only) when the test thread is alone, "threadsafe" (the program started
//   anew) otherwise, since a forked child has none of its parent's other threads
//   and can wait for ever on a lock or condition one of them held;
// - Google Test's warning that a death test forked with threads alive fails the
//   program instead of scrolling past;
// - a watchdog per test: a test still running after QW_TEST_WATCHDOG_SECONDS (480
//   by default) gets its name and every thread's stack printed, also those of a
//   death test's child, and the program ends with a failure.
// QW_TEST_LIST_THREADS=1 names the threads alive at the start of each test that
// does not start alone.
#pragma once

#include <string>
#include <vector>

// Installs the guards; call once, after testing::InitGoogleTest.
void QwInstallTestGuards();

// Watches the program's end after the tests (the leak check, the libraries' exit
// handlers) as the watchdog watches a test.
void QwWatchProgramEnd();

// Tests whose death tests forked with more than one thread alive (empty: none).
const std::vector<std::string>& QwTestsThatForkedThreaded();

// Threads of this process now: "tid (name)" each.
std::vector<std::string> QwLiveThreads();
