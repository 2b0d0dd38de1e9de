// qw_savefile FOLDER [USED_SLOTS]: writes a save file "Halvereen.sav" into FOLDER
// with the first USED_SLOTS slots (default 2, at most 5) used.
#include <cstdio>
#include <cstdlib>

#include "tools/samplegame/SampleSaveData.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: qw_savefile FOLDER [USED_SLOTS]\n");
    return 2;
  }
  int used = argc == 3 ? std::atoi(argv[2]) : 2;
  if (used < 0 || used > 5) {
    std::fprintf(stderr, "qw_savefile: USED_SLOTS must be 0..5\n");
    return 2;
  }
  if (!WriteSampleSaveFile(argv[1], used))
    return 1;
  std::printf("save file with %d used slots written to %s\n", used, argv[1]);
  return 0;
}
