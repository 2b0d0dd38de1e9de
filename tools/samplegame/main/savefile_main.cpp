// qw_savefile FOLDER [USED_SLOTS [open [VISIT]]]: writes a save file "Halvereen.sav"
// into FOLDER with the first USED_SLOTS slots (default 2, at most 5) used; with
// "open" every chapter is open and every tutorial seen; with a VISIT (a chapter name:
// Invent, ArrowWorld, Boat, Kitten, Rabbits, LabClean, HitIt, Dressing1) slot 1 is
// saved where the story starts that mini-game.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/samplegame/SampleSaveData.h"

int main(int argc, char** argv) {
  const bool open = argc >= 4 && std::strcmp(argv[3], "open") == 0;
  if ((argc != 2 && argc != 3 && !open) || argc > 5) {
    std::fprintf(stderr, "usage: qw_savefile FOLDER [USED_SLOTS [open [VISIT]]]\n");
    return 2;
  }
  int used = argc >= 3 ? std::atoi(argv[2]) : 2;
  if (used < 0 || used > 5) {
    std::fprintf(stderr, "qw_savefile: USED_SLOTS must be 0..5\n");
    return 2;
  }
  if (argc == 5) {
    const SSampleStoryVisit* visit = FindSampleStoryVisit(argv[4]);
    if (!visit) {
      std::fprintf(stderr, "qw_savefile: no story visit %s\n", argv[4]);
      return 2;
    }
    if (!WriteSampleStoryVisitSave(argv[1], used, *visit))
      return 1;
    std::printf("save file for the story visit %s written to %s\n", visit->name, argv[1]);
    return 0;
  }
  if (!WriteSampleSaveFile(argv[1], used, open))
    return 1;
  std::printf("save file with %d used slots written to %s\n", used, argv[1]);
  return 0;
}
