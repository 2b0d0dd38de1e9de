// The labyrinth test level's content: its own tree, ring-wave drop, leaf and
// hedge pictures, the effects' pictures and the beetle taken from the world's
// lists, and a level with a sparkle cloud, the hedge walls of a small maze in
// front of the start view and a meadow under both.
//
// Files, under the data folder:
//   Labyrinth\Config\res.xml          the list
//   Labyrinth\Models\tree0.bmo        the tree (and its material)
//   Labyrinth\Textures\<name>.tga     "water_spater", "leaf", "hedge", "meadow"
//   Labyrinth\Levels\test.xml         the tag-text level
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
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
  // A soft drop, and a leaf: a pointed oval, green, with its midrib.
  ok = ok && WriteSamplePicture(game, "Labyrinth\\Textures\\", "water_spater", PaintPuff(0.63f, 0.82f, 1, 0.75f), &own) &&
       WriteSamplePicture(game, "Labyrinth\\Textures\\", "leaf", Paint(32, [](float u, float v) {
                            const float half = 0.4f * std::sin(v * 3.1415927f), d = std::fabs(u - 0.5f);
                            if (d >= half)
                              return Pack(0, 0, 0, 0);
                            const float shade = d < 0.03f ? 0.7f : 0.85f + 0.15f * d / half;
                            return Pack(1, 0.38f * shade, 0.63f * shade, 0.19f * shade);
                          }), &own);
  // The maze's hedge: leafy green, darker in small clumps, a lighter top edge.
  ok = ok && WriteSamplePicture(game, "Labyrinth\\Textures\\", "hedge", Paint(64, [](float u, float v) {
                                  const float clump = 0.5f + 0.5f * std::sin(u * 37.0f) * std::sin(v * 29.0f);
                                  const float top = v < 0.08f ? 1.25f : 1.0f;
                                  return Pack(1, 0.12f * top, (0.42f + 0.2f * clump) * top, 0.1f * top);
                                }), &own);
  // The meadow under the maze: light grass with darker blades, lighter than the hedge.
  ok = ok && WriteSamplePicture(game, "Labyrinth\\Textures\\", "meadow", Paint(64, [](float u, float v) {
                                  const float blade = 0.5f + 0.5f * std::sin(u * 97.0f + 7.0f * std::sin(v * 23.0f));
                                  const float patch = 0.9f + 0.1f * std::sin(u * 6.3f) * std::sin(v * 6.3f);
                                  return Pack(1, (0.36f + 0.1f * blade) * patch, (0.62f + 0.12f * blade) * patch,
                                              0.2f * patch);
                                }), &own);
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
  // Hedge walls of a small maze straight ahead of the start view (the camera at
  // (-200, 0, 0) looking along +x at eye height 0): a back wall across, two side
  // walls and two inner walls, each reaching from 60 below eye height to 60 above.
  // A quad spans half its width property and rises half its height property.
  const float kQuarter = 1.5707964f;
  const struct {
    float x, y, length, yaw;
  } kWalls[] = {{500, 0, 600, kQuarter},  {250, -300, 500, 0},      {250, 300, 500, 0},
                {250, -100, 400, kQuarter}, {380, 120, 360, kQuarter}};
  std::vector<int32_t> hedge = {2};
  level.dummies.push_back({2, "hedge", LevelMatrix(0, 0, -60),
                           {{"Loader", "StaticQuad"}, {"VisibleDistance", "5000"}, {"StartFade", "4000"},
                            {"TextureName", "hedge"}, {"SpriteColumns", "1"}, {"SpriteRows", "1"},
                            {"RGB", "255 255 255"}}});
  for (const auto& wall : kWalls) {
    const int32_t id = static_cast<int32_t>(level.dummies.size()) + 1;
    level.dummies.push_back({id, "hedge" + std::to_string(id), LevelMatrix(wall.x, wall.y, -60, wall.yaw),
                             {{"width", std::to_string(static_cast<int>(wall.length * 2))},
                              {"height", "240"},
                              {"SpriteNumber", "0"},
                              {"RepeatU", std::to_string(static_cast<int>(wall.length / 120))}}});
    hedge.push_back(id);
  }
  // The ground: the level's test sector lies far off to the east (x 8000 on), so a
  // flat meadow 4000 across lies under the start and the maze, just below the
  // hedges' feet; its quad is laid flat (local up turned to +y, forward down). Its
  // head stands far beneath it, so that the draw queue, far to near, always draws
  // the meadow before the hedges that stand on it.
  const int32_t meadowHead = static_cast<int32_t>(level.dummies.size()) + 1;
  level.dummies.push_back({meadowHead, "meadow", LevelMatrix(400, 0, -4000),
                           {{"Loader", "StaticQuad"}, {"VisibleDistance", "20000"}, {"StartFade", "19000"},
                            {"TextureName", "meadow"}, {"SpriteColumns", "1"}, {"SpriteRows", "1"},
                            {"RGB", "255 255 255"}}});
  const float kMeadow = 4000, kMeadowZ = -62;
  const float flat[4][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {400, -kMeadow / 2, kMeadowZ, 1}};
  SLevelMatrix laid;
  for (int row = 0; row < 4; ++row) {  // the file's second and third columns swapped
    laid.m[row * 4 + 0] = flat[row][0];
    laid.m[row * 4 + 1] = flat[row][2];
    laid.m[row * 4 + 2] = flat[row][1];
    laid.m[row * 4 + 3] = flat[row][3];
  }
  level.dummies.push_back({meadowHead + 1, "meadow1", laid,
                           {{"width", std::to_string(static_cast<int>(kMeadow * 2))},
                            {"height", std::to_string(static_cast<int>(kMeadow * 2))},
                            {"SpriteNumber", "0"},
                            {"RepeatU", "25"},
                            {"RepeatV", "25"}}});
  level.groups = {{"hedge", hedge}, {"meadow", {meadowHead, meadowHead + 1}}};
  return WriteGameFile(game.Data(), "Labyrinth\\Config\\res.xml", list) &&
         WriteGameFile(game.Data(), "Labyrinth\\Levels\\test.xml", WriteLevelText(level));
}
