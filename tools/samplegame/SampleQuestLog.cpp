// The sample game's map and quest log content:
//
//   World\Levels\Marks.blv             one "mark" dummy per world sector (1..6) and the well
//   World\Textures\map1..map4, mapmark, mapmark2, arrow, Cursor   the minimap's pictures
//   General\Textures\arrow2            the quest log's answer pointer and page tab
//   Textures\check_box, checkbox1..4   the objectives' check boxes (empty, tick, checked)
//   World\Sounds\...                   the map's zoom sounds and the quest log's sounds
//   World\Config\res_questlog.xml      the list naming them all
//   Dialogs\QuestLogs\Global, Herbs, Mission1   the logs; Dialogs\Language\LogChoices.xml
//   phrases "Quest1".."Quest3" and the logs' texts (QuestLogPhrases)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/QuestLogFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSectorContent.h"

namespace {

constexpr double kPi = 3.14159265358979;

struct SSampleMark {
  const char* id;
  const char* villager;  // the mark stands where this villager stands, or
  float x, y;            // here when there is none
  int sector;
};

// World units: the map covers -7500..7500 on both axes. The marks the quests and
// the mission set stand where their villagers stand in sector 1 (SampleWorld):
// Ket's meadow, Hoka, Nil and Atli.
const SSampleMark kMarks[] = {
    {"Mark.Meadow", "Ket", 0, 0, 1},    {"Mark.Mill", "Hoka", 0, 0, 1},
    {"Mark.Bridge", nullptr, 4500, 3500, 3}, {"Mark.Lake", "Nil", 0, 0, 1},
    {"Mark.Cave", nullptr, 500, -5000, 5},   {"Mark.Tower", "Atli", 0, 0, 1},
    {"Mark.Well", nullptr, kSampleVillageX, kSampleVillageY, 1},
};

SArgbImage Filled(unsigned size, uint32_t argb) {
  return SArgbImage{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, argb)};
}

// Whether map picture `variant` (0 for "map1" .. 3 for "map4") shows the sector
// open: the sectors whose opening makes the world choose that picture.
bool SampleMapShowsOpen(int variant, int sector) {
  switch (variant) {
    case 0:
      return sector == 1;
    case 1:
      return sector <= 2;
    case 2:
      return sector <= 2 || sector == 4 || sector == 5;
    default:
      return true;
  }
}

// A map picture as the minimap lays it over the world (15000 units across, the
// origin in the middle, y up): the six sectors, the ones opened on this map light
// and the others dim, their borders, the roads from the village to the gates of
// sector 1, the gates and the villagers' houses, clear around them. The world
// chooses the picture from the sector locks: "map1" while only sector 1 is open,
// "map2" once sector 2 is, "map3" once sectors 4 and 5 are too, "map4" with all
// six; each picture lights those sectors. The rest of the map's square is a faint
// ground, so the map shows its whole square, the land in its north-east quarter.
// Every pixel of the square is opaque: the minimap draws the picture partly
// see-through whatever it holds, and a clear or faint ground would let the signs
// and villagers behind it show through as if drawn over the map. Light and dark
// differ strongly, so the map reads at the minimap's own transparency.
SArgbImage MapPicture(int variant) {
  const int n = 256;
  const float worldSize = 15000;
  SArgbImage image = Filled(n, 0x00000000u);
  auto toWorld = [&](int px, int py, float* x, float* y) {
    *x = ((static_cast<float>(px) + 0.5f) / n - 0.5f) * worldSize;
    *y = (0.5f - (static_cast<float>(py) + 0.5f) / n) * worldSize;
  };
  auto put = [&](float x, float y, float radius, uint32_t colour) {
    for (int py = 0; py < n; ++py)
      for (int px = 0; px < n; ++px) {
        float wx, wy;
        toWorld(px, py, &wx, &wy);
        if (std::hypot(wx - x, wy - y) < radius)
          image.pixels[static_cast<size_t>(py) * n + px] = colour;
      }
  };
  for (int py = 0; py < n; ++py)
    for (int px = 0; px < n; ++px) {
      float wx, wy;
      toWorld(px, py, &wx, &wy);
      // The picture's outer pixels stay clear: the map is drawn with the texture
      // repeating, and filtering at one edge reads the pixels of the opposite one.
      if (px < 4 || py < 4 || px >= n - 4 || py >= n - 4)
        continue;
      // The dark ground, with a thin light rim along the square's edge.
      const bool rim = px < 6 || py < 6 || px >= n - 6 || py >= n - 6;
      image.pixels[static_cast<size_t>(py) * n + px] = rim ? 0xFFC0C8D8u : 0xFF283848u;
      for (int sector = 1; sector <= 6; ++sector) {
        float sx, sy;
        SampleSectorOrigin(sector, &sx, &sy);
        if (wx < sx || wy < sy || wx >= sx + kSampleSectorSize || wy >= sy + kSampleSectorSize)
          continue;
        const bool open = SampleMapShowsOpen(variant, sector);
        const float edge = std::min({wx - sx, wy - sy, sx + kSampleSectorSize - wx, sy + kSampleSectorSize - wy});
        image.pixels[static_cast<size_t>(py) * n + px] =
            edge < 70 ? 0xFF402810u : open ? 0xFFD8E8A0u : 0xFF607050u;
      }
    }
  float mx, my;
  SampleVillageMiddle(&mx, &my);
  for (const SSampleExit& exit : SampleExits(1))
    for (float t = 0; t <= 1; t += 0.01f)
      put(mx + (exit.x - mx) * t, my + (exit.y - my) * t, 60, 0xFFB08850u);
  for (int sector = 1; sector <= 6; ++sector)
    for (const SSampleExit& exit : SampleExits(sector)) {
      put(exit.x, exit.y, 170, 0xFF301808u);
      put(exit.x, exit.y, 100, 0xFFC03020u);
    }
  put(mx, my, 500, 0xFF90C070u);  // the village green
  std::vector<SSampleVillager> villagers = SampleVillagers();
  for (const SSampleVillager& v : SampleSectorTwoVillagers())
    villagers.push_back(v);
  for (const SSampleVillager& v : villagers) {
    put(v.x, v.y, 75, 0xFF301808u);
    put(v.x, v.y, 45, 0xFFA05020u);
  }
  return image;
}

// A round dot with a dark rim on a clear ground.
SArgbImage Dot(uint32_t rgb) {
  const int n = 32;
  SArgbImage image = Filled(n, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double r = std::hypot(x - 15.5, y - 15.5);
      if (r < 12)
        image.pixels[static_cast<size_t>(y) * n + x] = 0xFF000000u | rgb;
      else if (r < 15)
        image.pixels[static_cast<size_t>(y) * n + x] = 0xFF202020u;
    }
  return image;
}

// A triangular arrow: pointing down (the map turns it by the heading plus a
// quarter turn, so Luna's arrow points where she looks), or to the right (the
// answer pointer and the page tab).
SArgbImage Arrow(uint32_t rgb, bool right) {
  const int n = 32;
  SArgbImage image = Filled(n, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int along = right ? n - 1 - x : n - 1 - y, across = right ? y : x;
      const double half = along * 0.5;
      if (std::abs(across - 15.5) <= half * 0.9 && along < 30)
        image.pixels[static_cast<size_t>(y) * n + x] = 0xFF000000u | rgb;
    }
  return image;
}

// Luna's arrow on the minimap: a narrow white triangle pointing down (the map turns it by
// the heading plus a quarter turn) with a dark rim, in the middle third of its
// picture. The map draws the picture a fifth of its own width across, so the
// triangle covers about a fifteenth of the map, and the gate dots and marks a few
// hundred units from Luna stay in sight.
SArgbImage MinimapArrow() {
  const int n = 64, top = 21, tip = 43;
  SArgbImage image = Filled(n, 0);
  auto inside = [&](int x, int y) {
    if (y < top || y > tip)
      return false;
    const double half = 7.0 * (tip - y) / (tip - top) + 0.5;
    return std::abs(x - 31.5) <= half;
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      bool rim = false;
      for (int dy = -2; dy <= 2 && !rim; ++dy)
        for (int dx = -2; dx <= 2 && !rim; ++dx)
          rim = inside(x + dx, y + dy);
      if (inside(x, y))
        image.pixels[static_cast<size_t>(y) * n + x] = 0xFFFFFFFFu;
      else if (rim)
        image.pixels[static_cast<size_t>(y) * n + x] = 0xFF202020u;
    }
  return image;
}

// A check box: a frame, ticked by `tick` of 3 strokes (3 = checked).
SArgbImage CheckBox(int tick) {
  const int n = 16;
  SArgbImage image = Filled(n, 0xFF101820u);
  for (int i = 0; i < n; ++i)
    for (int edge : {0, 1, n - 2, n - 1}) {
      image.pixels[static_cast<size_t>(edge) * n + i] = 0xFFE0E0E0u;
      image.pixels[static_cast<size_t>(i) * n + edge] = 0xFFE0E0E0u;
    }
  const int length = tick * 4;
  for (int s = 0; s < length; ++s) {
    const int x = 3 + s, y = s < 4 ? 8 + s : 11 - (s - 4);
    if (x < n - 2 && y > 1 && y < n - 2)
      image.pixels[static_cast<size_t>(y) * n + x] = 0xFF40E040u;
  }
  return image;
}

std::vector<int16_t> Chirp(double f0, double f1, double seconds) {
  const int rate = 44100, n = static_cast<int>(seconds * rate);
  std::vector<int16_t> s(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    phase += 2 * kPi * (f0 + (f1 - f0) * i / n) / rate;
    const double envelope = std::min({1.0, i / 200.0, (n - i) / 800.0});
    s[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(0.4 * 32767 * envelope * std::sin(phase)));
  }
  return s;
}

bool Write(const SSampleGame& game, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(game.Data(), relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", relative.c_str());
  return false;
}

bool Wave(const SSampleGame& game, const std::string& relative, const std::vector<int16_t>& samples) {
  SWaveDesc d;
  d.samples = samples;
  return Write(game, relative, WriteWave(d));
}

std::string MarksLevel() {
  SLevelScene scene;
  int id = 1;
  for (const SSampleMark& m : kMarks) {
    SLevelDummy d;
    d.id = id++;
    d.name = m.id;
    const SSampleVillager* at = m.villager ? &SampleVillager(m.villager) : nullptr;
    d.matrix = LevelMatrix(at ? at->x : m.x, at ? at->y : m.y, 0);
    d.properties = {{"Loader", "mark"}, {"ID", m.id}, {"Sector", std::to_string(m.sector)}};
    scene.dummies.push_back(d);
  }
  return WriteBlv(scene);
}

}  // namespace

std::string QuestLogPhrases() {
  auto phrase = [](const char* name, const char* text) {
    return std::string("  <Phrase Name=\"") + name + "\" Text=\"" + text + "\" />\r\n";
  };
  return phrase("Quest1", "Quest log") + phrase("Quest2", "Do you really want to abandon this quest?") +
         phrase("Quest3", "You have no quest at the moment.") + phrase("QuestCompletedNote", "Quest completed!") +
         phrase("BonusImageNote", "A bonus picture is unlocked!") + phrase("HerbsTitle", "Herbs for Hoka") +
         phrase("HerbsPick", "Pick var:Herbs.Left herbs on the meadow") + phrase("HerbsPicked", "Herbs picked") +
         phrase("HerbsBring", "Bring the herbs to Hoka") +
         phrase("HerbsBrought", "The herbs are with Hoka") + phrase("HerbsWell", "Look into the well") +
         phrase("Mission1Title", "The lost spirit") +
         phrase("Mission1Lake", "Ask Nil about the spirit by the lake") +
         phrase("Mission1LakeDone", "Nil told of the spirit by the lake") +
         phrase("Mission1Tower", "Ask Atli about the old tower") +
         phrase("Mission1TowerDone", "Atli told of the old tower");
}

bool BuildQuestLog(const SSampleGame& game) {
  bool ok = Write(game, "World\\Levels\\Marks.blv", MarksLevel());
  for (int i = 0; i < 4; ++i)
    ok = ok && Write(game, "World\\Textures\\map" + std::to_string(i + 1) + ".tga", WriteTga(MapPicture(i), true));
  ok = ok && Write(game, "World\\Textures\\mapmark.tga", WriteTga(Dot(0xE03020), true)) &&
       Write(game, "World\\Textures\\mapmark2.tga", WriteTga(Dot(0xF0D020), true)) &&
       Write(game, "World\\Textures\\arrow.tga", WriteTga(MinimapArrow(), true)) &&
       Write(game, "World\\Textures\\Cursor.tga", WriteTga(PaintMousePointer(), true)) &&
       Write(game, "General\\Textures\\arrow2.tga", WriteTga(Arrow(0xF0C040, true), true));
  static const char* const kBoxes[5] = {"check_box", "checkbox1", "checkbox2", "checkbox3", "checkbox4"};
  static const int kTicks[5] = {0, 1, 2, 3, 3};
  for (int i = 0; i < 5; ++i)
    ok = ok && Write(game, std::string("Textures\\") + kBoxes[i] + ".bmp", WriteBmp(CheckBox(kTicks[i]), BMP_RGB24, false));
  struct SSound {
    const char* name;
    double f0, f1, seconds;
  };
  static const SSound kSounds[] = {
      {"ZoomMiniMap", 400, 900, 0.2},     {"ShrinkMiniMap", 900, 400, 0.2}, {"OpenQuestLog", 500, 700, 0.25},
      {"TaskCompleted", 700, 1400, 0.4},  {"QuestAbandoned", 500, 200, 0.5}, {"QuestAccepted", 600, 1200, 0.3},
      {"QuestCompleted", 800, 1600, 0.6}, {"select", 900, 1100, 0.08},       {"move", 700, 760, 0.05},
  };
  std::vector<SResEntry> list;
  for (const SSound& s : kSounds) {
    const std::string file = std::string("World\\Sounds\\") + s.name;
    ok = ok && Wave(game, file + ".wav", Chirp(s.f0, s.f1, s.seconds));
    list.push_back({"Sound", s.name, file + ".wav", {}});
  }
  for (int i = 1; i <= 4; ++i)
    list.push_back({"Texture", "map" + std::to_string(i), "World\\Textures\\map" + std::to_string(i) + ".tga", {}});
  for (const char* name : {"mapmark", "mapmark2", "arrow", "Cursor"})
    list.push_back({"Texture", name, std::string("World\\Textures\\") + name + ".tga", {}});
  list.push_back({"Texture", "arrow2", "General\\Textures\\arrow2.tga", {}});
  ok = ok && Write(game, "World\\Config\\res_questlog.xml", WriteResList(list));

  SQuestLogDesc global{"Quest1", "Mission", {}};
  global.objectives.push_back(QuestObjective("Quest.Completed", "QuestCompletedNote"));
  global.objectives.push_back(QuestObjective("Bonus.Image", "BonusImageNote"));
  SQuestLogDesc herbs{"HerbsTitle", "Quest", {}};
  herbs.objectives.push_back({"Herbs.Pick", "HerbsPick", "HerbsPicked", 5, "Luna.Items.Herb", "Herbs.Left",
                              {"Mark.Meadow"}, {"Mark.Mill"}});
  herbs.objectives.push_back({"Herbs.Bring", "HerbsBring", "HerbsBrought", 0, "", "", {"Mark.Mill"}, {}});
  herbs.objectives.push_back({"Herbs.Well", "HerbsWell", "", 0, "", "", {"Mark.Well"}, {}});
  SQuestLogDesc mission{"Mission1Title", "Mission", {}};
  // A done objective's notice reads its final text: what Luna has done, not the
  // errand she was sent on.
  mission.objectives.push_back({"Mission1.Lake", "Mission1Lake", "Mission1LakeDone", 0, "", "", {"Mark.Lake"}, {}});
  mission.objectives.push_back(
      {"Mission1.Tower", "Mission1Tower", "Mission1TowerDone", 0, "", "", {"Mark.Tower"}, {}});
  ok = ok && Write(game, "Dialogs\\QuestLogs\\Global.xml", WriteQuestLog(global)) &&
       Write(game, "Dialogs\\QuestLogs\\Herbs.xml", WriteQuestLog(herbs)) &&
       Write(game, "Dialogs\\QuestLogs\\Mission1.xml", WriteQuestLog(mission, true)) &&
       Write(game, "Dialogs\\Language\\LogChoices.xml",
             WriteChoiceBlocks({{"Abandon the quest", "Close"}, {"Yes, abandon it", "No"}, {"Close"}}));
  return ok;
}
