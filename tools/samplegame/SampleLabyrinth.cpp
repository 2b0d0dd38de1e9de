// The labyrinth test level's content: its own tree, ring-wave drop and leaf
// pictures, the effects' pictures and the beetle taken from the world's lists, and
// a level with a sparkle cloud.
//
// Files, under the data folder:
//   Labyrinth\Config\res.xml          the list
//   Labyrinth\Models\tree0.bmo        the tree (and its material)
//   Labyrinth\Textures\<name>.tga     "water_spater", "leaf"
//   Labyrinth\Levels\test.xml         the tag-text level
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

// The world's entries the level's effects and beetle use, by list.
const struct {
  const char* list;
  std::set<std::string> names;
} kShared[] = {
    {"World\\Config\\res_sky.xml", {"cloud", "magic2", "starfield_bg", "water"}},
    {"World\\Config\\res_charge.xml", {"balts_blyns", "ray", "circle"}},
    {"Effects\\Config\\res.xml", {"white_circle"}},
    {"World\\Config\\res_creatures.xml", {"boz_korovka", "bug_walk"}},
};

// The value of an attribute on one line of a list; empty when it has none.
std::string Attribute(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = line.find(key);
  if (at == std::string::npos)
    return "";
  const size_t from = at + key.size();
  return line.substr(from, line.find('"', from) - from);
}

}  // namespace

bool BuildLabyrinth(const SSampleGame& game) {
  std::vector<SResEntry> own;
  const SSampleFigure tree{"tree0", {{"Trunk", "", {0, 0, 40}}, {"Crown", "Trunk", {0, 0, 90}}}};
  bool ok = WriteSampleFigure(game, "Labyrinth\\Models\\", tree, &own);
  if (ok)
    own.back().options = {{"Static", "true"}};
  ok = ok && WriteSampleTexture(game, "Labyrinth\\Textures\\", "water_spater", 0xC0A0D0FFu, &own) &&
            WriteSampleTexture(game, "Labyrinth\\Textures\\", "leaf", 0xFF60A030u, &own);
  if (!ok)
    return false;
  std::string list = WriteResList(own);
  std::string shared;
  for (const auto& source : kShared) {
    const std::string text = ReadSampleData(game, source.list);
    if (text.empty()) {
      std::fprintf(stderr, "samplegame: %s is missing for the labyrinth\n", source.list);
      return false;
    }
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
        end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (source.names.count(Attribute(line, "Name")))
        shared += line + "\r\n";
    }
  }
  const size_t close = list.rfind("</Resources>");
  if (close == std::string::npos)
    return false;
  list.insert(close, shared);

  SLevelScene level;
  level.dummies = {{1, "sparkles", LevelMatrix(0, 0, 60),
                    {{"Loader", "magic"}, {"texture", "magic2"}, {"count", "40"}, {"upradius", "40"},
                     {"rightradius", "60"}, {"size", "10"}, {"visibledist", "3000"}}}};
  return WriteGameFile(game.Data(), "Labyrinth\\Config\\res.xml", list) &&
         WriteGameFile(game.Data(), "Labyrinth\\Levels\\test.xml", WriteLevelText(level));
}
