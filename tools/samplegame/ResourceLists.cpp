// Resource lists of the sample game: every sample resource the engine can reach by
// name, declared in the common list "General\Config\res.xml" that is loaded at start.
//
//   sounds   the menu sounds, the footsteps of the three surfaces, "NextSector"
//   stereo   "kamni", the river stones' pair
//   model    "figure", the skinned figure of boxes (animated, not static)
//   anims    "figure_idle" and "figure_walk"
//   textures "particle" and "track", the pets' particle and trail textures
//
// The background music is played by file name and the fonts are opened by file
// name, so neither appears in a list.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

SResEntry Sound(const std::string& name, const std::string& folder) {
  return {"Sound", name, folder + "\\" + name + ".wav", {}};
}

std::vector<SResEntry> GeneralResources() {
  std::vector<SResEntry> list;
  for (const char* name : {"menumove", "menuX", "menuback", "test"})
    list.push_back(Sound(name, "General\\Sounds"));
  list.push_back(Sound("NextSector", "World\\Sounds"));
  struct SSurface {
    const char* base;
    int count;
  };
  for (const SSurface& s : {SSurface{"noga", 3}, SSurface{"noga_p", 2}, SSurface{"noga_k", 2}})
    for (const char* foot : {"l", "p"})
      for (int i = 1; i <= s.count; ++i)
        list.push_back(Sound(foot + std::string(s.base) + std::to_string(i), "World\\Sounds"));
  list.push_back({"Stereo", "kamni", "World\\Sounds\\dx_sound", {}});
  list.push_back({"Model", "figure", "Characters\\Figure\\Figure.bmo", {{"Static", "false"}}});
  list.push_back({"Anim", "figure_idle", "Characters\\Figure\\Figure_Idle.ban", {}});
  list.push_back({"Anim", "figure_walk", "Characters\\Figure\\Figure_Walk.ban", {}});
  list.push_back({"Texture", "particle", "Textures\\Particle.bmp", {}});
  list.push_back({"Texture", "track", "Textures\\Track.bmp", {}});
  return list;
}

}  // namespace

bool BuildResourceLists(const SSampleGame& game) {
  std::string text = WriteResList(GeneralResources());
  if (text.empty()) {
    std::fprintf(stderr, "samplegame: a resource entry cannot be written as a list entry\n");
    return false;
  }
  return WriteGameFile(game.Data(), "General\\Config\\res.xml", text);
}
