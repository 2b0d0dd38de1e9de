// Every picture the mini-games load from the written sample game, by their
// resource lists, with its size and its count of colours: none that a mode draws
// large is a flat square of one colour or a picture of 16 x 16 texels or less,
// unless it is a fill (a panel, a bar, a colour) or drawn small, named below with
// the reason.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d/PlatImage.h"
#include "support/SampleGameCopy.h"
#include "support/TempDir.h"

namespace {

// The resource lists each mode loads.
struct SModeLists {
  const char* mode;
  std::vector<const char*> lists;
};
const SModeLists kModes[] = {
    {"HitIt", {"HitIt\\Config\\res_m.xml", "HitIt\\Config\\res.xml", "HitIt\\Config\\res_robot.xml",
               "HitIt\\Config\\res_luna.xml"}},
    {"DressingLuna", {"DressingLuna\\Config\\res_m.xml", "DressingLuna\\Config\\res.xml"}},
    {"ArrowWorld", {"ArrowWorld\\Config\\res_m.xml", "ArrowWorld\\Config\\res.xml", "ArrowWorld\\Config\\res_luna.xml"}},
    {"Boat", {"Boat\\Config\\res_m.xml", "Boat\\Config\\res.xml", "Boat\\Config\\res_girl.xml"}},
    {"LabClean", {"LabClean\\Config\\res_m.xml", "LabClean\\Config\\res.xml"}},
    {"Rabbits", {"LostRabbits\\Config\\res_m.xml", "LostRabbits\\Config\\res.xml", "LostRabbits\\Config\\res_luna.xml",
                 "LostRabbits\\Config\\res_rabbit.xml"}},
    {"Invent", {"Invent\\Config\\res_m.xml", "Invent\\Config\\res.xml", "Invent\\Config\\res_luna.xml"}},
    {"Kitten", {"Kitten\\Config\\res_m.xml", "Kitten\\Config\\res.xml", "Kitten\\Config\\res_semaphore.xml"}},
    {"Labyrinth", {"Labyrinth\\Config\\res.xml"}},
};

// Pictures that may be one colour or tiny: what they are and why that is right.
// Names are shell patterns; a mode of "*" stands for every mode.
struct SFill {
  const char* mode;
  const char* name;
  const char* reason;
};
const SFill kFills[] = {
    {"*", "white_tex", "a bar's plain fill, tinted by its vertex colours"},
    {"*", "birds", "clear: no mini-game level has a bird path"},
    {"*", "Dot", "the pause list's scroll dot, drawn a few pixels wide"},
    {"HitIt", "*_bg", "a panel behind the counters"},
    {"HitIt", "speed_bar", "the speed bar's fill"},
    {"ArrowWorld", "*_bg", "a panel behind the counters"},
    {"Boat", "gui-back", "a panel behind the counters"},
    {"LabClean", "lab_sq_*", "a counter square's fill"},
    {"Rabbits", "gui_rabbit_bg", "a panel behind the counter"},
    {"Rabbits", "water", "the ponds' water colour"},
    {"Rabbits", "pyl*", "a dust puff: a round falloff, smooth however large"},
    {"Kitten", "*_bg", "a panel behind the counters"},
    {"Kitten", "repair_tunnel_*", "a tunnel end's fill"},
    {"Kitten", "sky", "the sky's colour behind the clouds"},
    {"DressingLuna", "*[0-9]_*0", "a cloth colour of Luna's clothes or of an item's icon"},
};

struct SPicture {
  int width = 0, height = 0, colours = 0;
  bool read = false;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The texture entries of a resource list: name and data-folder file.
std::vector<std::pair<std::string, std::string>> Textures(const std::string& list) {
  std::vector<std::pair<std::string, std::string>> out;
  static const std::regex entry(R"(<Resource\b[^>]*\bType="Texture"[^>]*>)");
  static const std::regex name(R"(\bName="([^"]*)\")"), file(R"(\bFile="([^"]*)\")");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    std::smatch n, f;
    if (std::regex_search(tag, n, name) && std::regex_search(tag, f, file))
      out.emplace_back(n[1], f[1]);
  }
  return out;
}

SPicture ReadPicture(const std::string& data, std::string file) {
  for (char& c : file)
    if (c == '\\')
      c = '/';
  SPlatImage image;
  std::string error;
  SPicture p;
  if (!Plat_LoadImageFile(data + "/" + file, &image, &error))
    return p;
  const std::vector<uint32_t> pixels = Plat_ImageLevelToARGB(image, 0);
  p.width = static_cast<int>(image.Width());
  p.height = static_cast<int>(image.Height());
  p.colours = static_cast<int>(std::set<uint32_t>(pixels.begin(), pixels.end()).size());
  p.read = true;
  return p;
}

const SFill* FindFill(const std::string& mode, const std::string& name) {
  for (const SFill& f : kFills)
    if ((std::string(f.mode) == "*" || mode == f.mode) && fnmatch(f.name, name.c_str(), 0) == 0)
      return &f;
  return nullptr;
}

TEST(SamplePictures, NoModeDrawsAFlatOrTinyPictureThatIsNoFill) {
  CTempDir dir;
  ASSERT_TRUE(CopySampleGame(dir.Path()));
  const std::string data = dir.Path() + "/QW_BigFile";
  std::set<std::string> fillsUsed;
  for (const SModeLists& mode : kModes) {
    std::map<std::string, std::string> pictures;  // name -> file, the first list naming it wins
    for (const char* list : mode.lists) {
      std::string path = list;
      for (char& c : path)
        if (c == '\\')
          c = '/';
      const std::string text = ReadText(data + "/" + path);
      EXPECT_FALSE(text.empty()) << mode.mode << ": " << list;
      for (const auto& [name, file] : Textures(text))
        pictures.emplace(name, file);
    }
    std::string listing, faults;
    for (const auto& [name, file] : pictures) {
      const SPicture p = ReadPicture(data, file);
      char line[256];
      std::snprintf(line, sizeof line, "  %-24s %4d x %-4d %6d colours  %s\n", name.c_str(), p.width, p.height,
                    p.colours, file.c_str());
      listing += line;
      if (!p.read)
        continue;
      const bool flat = p.colours == 1, tiny = p.width * p.height <= 16 * 16;
      if (!flat && !tiny)
        continue;
      if (const SFill* fill = FindFill(mode.mode, name)) {
        fillsUsed.insert(std::string(fill->mode) + " " + fill->name);
        continue;
      }
      faults += "  " + name + (flat ? " is one flat colour" : " is tiny") + " (" + std::to_string(p.width) + " x " +
                std::to_string(p.height) + ")\n";
    }
    // The whole listing only with a fault: printed every run, it buries a failing
    // test's message in the test command's output.
    EXPECT_TRUE(faults.empty()) << mode.mode << " draws placeholder pictures:\n"
                                << faults << mode.mode << ": " << pictures.size() << " pictures\n"
                                << listing;
  }
  // A fill no mode loads any more is stale.
  for (const SFill& f : kFills)
    EXPECT_TRUE(fillsUsed.count(std::string(f.mode) + " " + f.name)) << "no mode loads the fill " << f.name;
}

}  // namespace
