// Drawn pictures of the sample game's modes: a small scene of each game (a target
// for archery, a boat on water, ...) for its chapter card and the first slide of
// its tutorial, the chapter cards themselves and the tutorial slides that show a
// mode's goal and keys.
#pragma once
#include <string>
#include <vector>

#include "tools/formats/ImageFiles.h"

// The scene of the game `mode` (a mode name such as "ArrowWorld", or "River",
// "Meditation", "CombatInWorld") painted into a w x h picture.
SArgbImage SampleGameScene(const std::string& mode, unsigned w, unsigned h);

// A chapter card: the game's scene above its player name in large letters.
SArgbImage SampleChapterCard(const std::string& mode, const std::string& name);

// One key of a tutorial's key slide: its key captions ("Q", "^", "Space") and what
// it does in a few words.
struct SSlideKey {
  std::vector<std::string> caps;
  std::string does;
};

// A tutorial of a mode: its slide-show folder, the player name, the goal in words
// (the first slide's title), the keys in words (the second slide's title) and the
// key pictures of the second slide.
struct SSampleTutorial {
  std::string folder;
  std::string mode;
  std::string name;
  std::string goal;
  std::string keysInWords;
  std::vector<SSlideKey> keys;
};

// The tutorials of every slide-show folder the game reads.
const std::vector<SSampleTutorial>& SampleTutorials();

// The goal slide (the name above the game's scene) and the key slide (the key
// pictures with their words), 480 x 360, with a calm band where the slide show
// writes its title and below where it writes its prompts.
SArgbImage SampleGoalSlide(const SSampleTutorial& tutorial);
SArgbImage SampleKeySlide(const SSampleTutorial& tutorial);
