// qw_samplegame FOLDER: writes the sample game into FOLDER.
#include <cstdio>

#include "tools/samplegame/SampleGame.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qw_samplegame FOLDER\n");
    return 2;
  }
  SSampleGame game{argv[1], QW_SOURCE_DIR};
  if (!BuildSampleGame(game))
    return 1;
  std::printf("sample game written to %s\n", argv[1]);
  return 0;
}
