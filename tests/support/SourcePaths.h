// Where the repository and the sample-game builder are, for the tests that need
// them. The paths live in one source file, not in every test's compile flags, so
// a compiled test does not depend on the folder its checkout lies in (a compiler
// cache then serves every checkout of the same sources).
#pragma once

const char* QwSourceDir();
const char* QwSampleGameExe();

#define QW_SOURCE_DIR QwSourceDir()
#define QW_SAMPLEGAME_EXE QwSampleGameExe()
