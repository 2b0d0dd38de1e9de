/*
 * Hands out two paths that macros fix when this source is compiled.
 */
#include "support/SourcePaths.h"

const char* QwSourceDir() { return QW_SOURCE_DIR_PATH; }
const char* QwSampleGameExe() { return QW_SAMPLEGAME_EXE_PATH; }
