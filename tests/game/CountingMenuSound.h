// A menu sound set that counts what the pages ask for instead of playing it. For
// the game test program (header only).
#pragma once
#include "Ostrel_src/CGameSounds.h"

class CCountingMenuSound : public CMenuSound {
 public:
  void PlayNext() override { ++moves; }
  void PlayTest() override { ++tests; }
  void PlaySelect() override { ++selects; }
  void PlayBack() override { ++backs; }
  int moves = 0, tests = 0, selects = 0, backs = 0;
};
