// What the test program was linked as. The test files are compiled once and linked
// into both the sanitizer and the optimised program, so a test that depends on the
// kind of build asks at run time; only the test entry is compiled for each program.
#pragma once

// True in the program built with AddressSanitizer.
bool QwBuiltWithAddressSanitizer();
