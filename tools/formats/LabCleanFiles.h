// The lab cleaning game's two layout files.
//
// "LabClean\Config\anim_params.xml": the top element "AnimationParameters" holds
// one entry per piece of equipment, in level order (9, 13, 17, 13 and 11 entries),
// whatever the entries' tag; each has "Type" (the word "Continous" in it means the
// clip plays back to back, anything else in plays with pauses), "WaitInterval" and
// "Duration" (seconds).
//
// "LabClean\Config\gui_params.xml": the top element "GUIParameters" holds one entry
// per display element with "Name", "Position" (three numbers), "Width" and "Height".
#pragma once
#include <string>
#include <vector>

struct SLabAnimEntry {
  std::string type = "Continous";
  float waitInterval = 1;
  float duration = 1;
  std::string tag = "Object";
};
std::string WriteLabAnimParams(const std::vector<SLabAnimEntry>& entries);

struct SLabGuiEntry {
  std::string name;
  float position[3] = {0, 0, 0};
  float width = 0, height = 0;
};
std::string WriteLabGuiParams(const std::vector<SLabGuiEntry>& entries);
