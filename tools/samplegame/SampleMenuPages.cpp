// The sample menu's load, save and options pages and what they show.
//
//   MainMenu\Textures\Cloud1..5, loadback(_w)   the slots and the page background
//   MainMenu\Textures\Box_*                     the four message boxes
//   MainMenu\Textures\Msg_Buttons               OK, Retry and Cancel
//   MainMenu\Textures\Options_*                 entry labels, bar cells, aspect switch
//   MainMenu\Textures\Header_*                  page headers
#include "tools/samplegame/SampleMenuPages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/samplegame/SampleLabels.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

// The empty first entry stands for the file without a suffix, so AddPagePhrases visits
// "phrases.xml" as well as the five suffixed ones.
const char* const kSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};

// The width is widened to size_t before multiplying, so the pixel count is not cut to the range of
// unsigned.
SArgbImage Filled(unsigned w, unsigned h, uint32_t colour) {
  return SArgbImage{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)};
}

// Text centred on (cx, cy), each font pixel a scale x scale block.
void Label(SArgbImage& image, const std::string& text, int cx, int cy, int scale, uint32_t colour) {
  PaintSampleLabel(image, text, cx, cy, scale, colour);
}

// A soft cloud: opaque in an ellipse, fading out towards its rim.
SArgbImage MenuCloud(uint32_t tint) {
  SArgbImage image = Filled(256, 64, 0);
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 256; ++x) {
      // The centre lies between the two middle pixels, and dividing by the half size puts the rim
      // at d = 1 in both directions, whatever the picture's proportions.
      const float dx = (static_cast<float>(x) - 127.5f) / 128.0f, dy = (static_cast<float>(y) - 31.5f) / 32.0f;
      const float d = dx * dx + dy * dy;
      if (d < 1.0f) {
        // d is already a squared distance, so alpha falls with its fourth power: halfway out d is
        // 0.25 and alpha still 239, and most of the fade happens near the rim. The test above
        // keeps the value positive for the cast to unsigned.
        const uint32_t alpha = static_cast<uint32_t>((1.0f - d * d) * 255.0f);
        // The tint is merged with OR, so its top byte must be zero or it would disturb the alpha.
        // Pixels outside the ellipse keep the 0 from Filled.
        image.pixels[y * 256 + x] = (alpha << 24) | tint;
      }
    }
  return image;
}

// Blends from the first row to the last and makes each pixel opaque, ignoring the alpha of both
// colours. The height must be at least 2, because h - 1 is a divisor.
SArgbImage Gradient(unsigned w, unsigned h, uint32_t top, uint32_t bottom) {
  SArgbImage image = Filled(w, h, 0);
  for (unsigned y = 0; y < h; ++y) {
    const unsigned t = y * 255 / (h - 1);
    uint32_t c = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const unsigned a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
      // The two weights add up to 255, so a channel cannot spill into its neighbour. In row 32 of
      // 64, t is 129, and a blue channel going from 192 to 240 becomes 216.
      c |= ((a * (255 - t) + b * t) / 255) << shift;
    }
    for (unsigned x = 0; x < w; ++x)
      image.pixels[y * w + x] = c;
  }
  return image;
}

// Only the horizontal binding is a parameter. Vertically the layout starts at "start", and callers
// that need another binding, or the u2x and v2y factors, set them on the result.
SMenuLayout Layout(float wd, float ht, float startU, float startV, const std::string& bindX,
                   const std::string& alignX, float offsetX, float offsetY) {
  SMenuLayout l;
  l.wd = wd;
  l.ht = ht;
  l.startU = startU;
  l.startV = startV;
  l.bindX = bindX;
  l.alignX = alignX;
  l.offsetX = offsetX;
  l.bindY = "start";
  l.alignY = "start";
  l.offsetY = offsetY;
  return l;
}

// The header's 512 x 128 matches the size BuildMenuPages gives the "Header_" pictures, so change
// both together.
SMenuPage HeaderPage(const std::string& id, const std::string& header) {
  SMenuPage page;
  page.id = id;
  page.texture = header;
  page.header = Layout(512, 128, 0, 0, "center", "center", 0, 0);
  return page;
}

// Row `row` of the options page: its label (cell of "Options_Items") on the left.
SMenuElement Entry(const std::string& id, int row, const std::string& selTex) {
  SMenuElement e;
  e.id = id;
  e.mainTex = "Options_Items";
  e.selTex = selTex;
  // The row picks both the label cell and the height on the page: row 2 reads from v = 64 and sits
  // at 250 + 180 = 430.
  e.layout = Layout(256, 32, 0, static_cast<float>(row * 32), "center", "end", -16, 250 + 90.0f * row);
  e.layout.u2x = 1;
  e.layout.v2y = 1.5f;
  return e;
}

// The clouds are the pictures with varying alpha and pass BMP_XRGB32; the others are opaque and
// keep the default. A failure is reported here by name, so callers just return false.
bool Bmp(const SSampleGame& game, const std::string& name, const SArgbImage& image, EBmpKind format = BMP_RGB24) {
  if (WriteGameFile(game.Data(), "MainMenu\\Textures\\" + name + ".bmp", WriteBmp(image, format, false)))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", name.c_str());
  return false;
}

// Adds the pages' phrases to every phrase file written so far.
bool AddPagePhrases(const SSampleGame& game) {
  namespace fs = std::filesystem;
  const std::pair<const char*, const char*> phrases[] = {
      {"empty", "Empty slot"}, {"timeplayed", "Time played"}, {"moons", "Moons"}, {"komilevel", "Komi level"}};
  for (const char* suffix : kSuffixes) {
    const fs::path path = fs::path(game.Data()) / "Dialogs" / "Phrases" / (std::string("phrases") + suffix + ".xml");
    // A file that cannot be opened leaves the text empty, so no closing tag is found and that
    // suffix is skipped without an error. The phrase files must therefore be written before this
    // runs.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    const size_t at = text.rfind("</Phrases>");
    if (at == std::string::npos)
      continue;
    std::string added;
    // The name is searched with its quotes, so a longer name with the same beginning does not
    // count as a match. Phrases already present are left out, which makes a repeated run add
    // nothing.
    for (const auto& phrase : phrases)
      if (text.find(std::string("Name=\"") + phrase.first + "\"") == std::string::npos)
        added += std::string("  <Phrase Name=\"") + phrase.first + "\" Text=\"" + phrase.second + "\" />\r\n";
    text.insert(at, added);
    // Opening for output empties the file, so its whole text has to be in memory by now.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
      return false;
  }
  return true;
}

}  // namespace

SMenuPage SampleOptionsPage() {
  SMenuPage page = HeaderPage("Options", "Header_Options");
  SMenuElement sound = Entry("sound", 0, "Options_Cells");
  SMenuElement music = Entry("music", 1, "Options_Cells");
  // The loop goes through pointers so that the bars are added to the elements themselves, before
  // they are copied into the page's children at the end.
  for (SMenuElement* bar : {&sound, &music}) {
    SMenuElement volume;
    volume.tag = "Volume";
    volume.layout = Layout(256, 32, 0, 0, "center", "start", 16, bar->layout.offsetY);
    volume.layout.v2y = 1.5f;
    bar->children.push_back(volume);
  }
  SMenuElement aspect = Entry("aspect", 2, "Options_Switch");
  SMenuElement sw;
  sw.tag = "Switch";
  sw.uvTag = "UVOff";
  sw.layout = Layout(256, 128, 0, 0, "center", "start", 16, aspect.layout.offsetY);
  sw.layout.u2x = 0.5f;
  sw.layout.v2y = 0.375f;
  // Copied only after both factors are set, so the two states differ in startU alone: 0 shows the
  // "16:9" half of "Options_Switch", 256 the "4:3" half.
  SMenuLayout on = sw.layout;
  on.startU = 256;
  sw.moreUVs.push_back({"UVOn", on});
  aspect.children.push_back(sw);
  SMenuElement apply = Entry("apply", 3, "Options_Items");
  // This row has no bar or switch beside it, so its label is moved from the left side to the
  // middle.
  apply.layout.alignX = "center";
  apply.layout.offsetX = 0;
  page.children = {sound, music, aspect, apply};
  return page;
}

SMenuPage SampleLoadPage() { return HeaderPage("Load", "Header_Load"); }

SMenuPage SampleSavePage() { return HeaderPage("save", "Header_Save"); }

// The u and v values select 256 x 32 cells of "Msg_Buttons" and must agree with where
// BuildMenuPages paints the words: (256, 0) is the cell around (384, 16), RETRY.
std::vector<SMenuElement> SampleMessageButtons() {
  const struct {
    const char* id;
    float u, v, x;
  } buttons[] = {{"ButtonOk", 0, 0, 0}, {"ButtonRetry", 256, 0, -80}, {"ButtonCancel", 0, 32, 80}};
  std::vector<SMenuElement> out;
  for (const auto& b : buttons) {
    SMenuElement e;
    e.tag = "Button";
    e.id = b.id;
    e.mainTex = "Msg_Buttons";
    e.layout = Layout(256, 32, b.u, b.v, "center", "center", b.x, 50);
    e.layout.u2x = 0.5f;
    // Layout binds vertically to "start"; these two lines replace that, so the offset of 50 counts
    // from the centre.
    e.layout.bindY = "center";
    e.layout.alignY = "center";
    out.push_back(e);
  }
  return out;
}

// Names go without folder or extension and must match those BuildMenuPages writes; a new picture
// needs an entry in both places.
std::vector<std::string> SampleMenuPageTextures() {
  return {"Cloud1",        "Cloud2",        "Cloud3",         "Cloud4",      "Cloud5",      "loadback",
          "loadback_w",    "Options_Items", "Options_Cells",  "Options_Switch", "Header_Options", "Header_Load",
          "Header_Save"};
}

// "Box_SaveSuccesful" is spelled the same way where the picture is written, so the two must change
// together.
std::vector<std::string> SampleMessageBoxTextures() {
  return {"Box_SaveSuccesful", "Box_SaveFailed", "Box_LoadFailed", "Box_Overwritesave", "Msg_Buttons"};
}

// Stops at the first picture that fails and leaves those already written in place. The phrases
// come last, so they are added only once all the pictures exist.
bool BuildMenuPages(const SSampleGame& game) {
  const uint32_t tints[5] = {0xF0F0FFu, 0xE8F0FFu, 0xF0E8FFu, 0xFFF0F8u, 0xF8F8F8u};
  for (int i = 0; i < 5; ++i)
    if (!Bmp(game, "Cloud" + std::to_string(i + 1), MenuCloud(tints[i]), BMP_XRGB32))
      return false;
  if (!Bmp(game, "loadback", Gradient(96, 64, 0xFF6080C0u, 0xFFC0D0F0u)) ||
      !Bmp(game, "loadback_w", Gradient(128, 64, 0xFF6080C0u, 0xFFC0D0F0u)))
    return false;
  const std::pair<const char*, const char*> boxes[] = {{"Box_SaveSuccesful", "Game saved."},
                                                       {"Box_SaveFailed", "Saving failed."},
                                                       {"Box_LoadFailed", "Loading failed."},
                                                       {"Box_Overwritesave", "Overwrite this save?"}};
  for (const auto& box : boxes) {
    SArgbImage image = Filled(256, 128, 0xFF201030u);
    Label(image, box.second, 128, 28, 1, 0xFFFFFFFFu);
    if (!Bmp(game, box.first, image))
      return false;
  }
  // Four cells of 256 x 32, with each word centred in its own; the lower right cell stays blank.
  SArgbImage buttons = Filled(512, 64, 0xFF000000u);
  Label(buttons, "OK", 128, 16, 2, 0xFF80FF80u);
  Label(buttons, "RETRY", 384, 16, 2, 0xFFFFFF80u);
  Label(buttons, "CANCEL", 128, 48, 2, 0xFFFF8080u);
  SArgbImage items = Filled(512, 128, 0xFF000000u);
  // The order has to follow the row numbers in SampleOptionsPage, where "Screen" is the label of
  // the aspect entry.
  const char* const labels[4] = {"Sound", "Music", "Screen", "Apply"};
  for (int row = 0; row < 4; ++row)
    Label(items, labels[row], 128, row * 32 + 16, 2, 0xFFFFFFFFu);
  // Bar cells: the left half an empty cell, the right half a filled one.
  SArgbImage cells = Filled(64, 32, 0xFFFFFFFFu);
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 64; ++x)
      if (x == 0 || x == 31 || x == 32 || x == 63 || y == 0 || y == 31)
        cells.pixels[y * 64 + x] = 0xFF000000u;
  SArgbImage aspect = Filled(512, 128, 0xFF303030u);
  Label(aspect, "16:9", 128, 64, 4, 0xFFFFFFFFu);
  Label(aspect, "4:3", 384, 64, 4, 0xFF80FF80u);
  if (!Bmp(game, "Msg_Buttons", buttons) || !Bmp(game, "Options_Items", items) ||
      !Bmp(game, "Options_Cells", cells) || !Bmp(game, "Options_Switch", aspect))
    return false;
  const std::pair<const char*, const char*> headers[] = {
      {"Header_Options", "OPTIONS"}, {"Header_Load", "LOAD GAME"}, {"Header_Save", "SAVE GAME"}};
  for (const auto& header : headers) {
    SArgbImage image = Filled(512, 128, 0xFF3A2050u);
    Label(image, header.second, 256, 64, 4, 0xFFF0E0FFu);
    if (!Bmp(game, header.first, image))
      return false;
  }
  return AddPagePhrases(game);
}
