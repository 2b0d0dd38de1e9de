// The main menu's gallery, credits and slide-show title files.
#include "tools/formats/MenuPageFiles.h"

#include <cstdio>

#include "tools/formats/XmlWriter.h"

namespace {
// Turns the records of characters, bonus images, credits and slide-show titles into XML text. The
// characters file is joined by hand around the ready-made lines of WriteMenuLayout, while the
// other three build a tree of CXmlElement nodes and write it out from the root.
std::string NumberMenuPageFiles(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}
// Three numbers share one attribute, parted by single blanks.
std::string MenuPageVector(const float v[3]) { return NumberMenuPageFiles(v[0]) + " " + NumberMenuPageFiles(v[1]) + " " + NumberMenuPageFiles(v[2]); }
}  // namespace

std::string WriteCharactersFile(const std::vector<SCharacterRecord>& characters) {
  std::string out = "<Characters>\r\n";
  for (const SCharacterRecord& c : characters) {
    out += "  <Character Name=\"" + c.name + "\" Texture=\"" + c.texture + "\">\r\n";
    // Depth 3 gives the layout lines six blanks, two more than the Item tag that encloses them.
    out += "    <Item MainTex=\"" + c.itemTex + "\">\r\n" + WriteMenuLayout(c.item, 3) + "    </Item>\r\n";
    out += "    <Description>\r\n";
    for (const std::string& line : c.description)
      out += "      <Line Text=\"" + line + "\" />\r\n";
    out += "    </Description>\r\n  </Character>\r\n";
  }
  return out + "</Characters>\r\n";
}

std::string WriteBonusFile(const std::vector<SBonusImage>& images) {
  CXmlElement root("Images");
  for (const SBonusImage& image : images)
    root.Add("Image").Set("Name", image.name).Set("Hint", image.hint).Set("Texture", image.texture);
  return root.Write();
}

std::string WriteCreditsFile(const std::vector<SCreditLine>& lines) {
  CXmlElement root("Credits");
  for (const SCreditLine& line : lines) {
    // Held by reference so that the attributes set below reach the child inside the tree and not a
    // copy.
    CXmlElement& e = root.Add("Line");
    if (!line.text.empty())
      e.Set("Text", line.text);
    // Zero counts as a real value: an alpha of 0 is written, while the default of -1 leaves the
    // attribute out.
    if (line.fontSize >= 0)
      e.Set("FontSize", NumberMenuPageFiles(line.fontSize));
    if (line.topOffset >= 0)
      e.Set("TopOffset", NumberMenuPageFiles(line.topOffset));
    if (line.alpha >= 0)
      e.Set("Alpha", NumberMenuPageFiles(line.alpha));
    // Colours need a flag of their own because 0 0 0 is a valid colour and cannot stand for "not
    // set".
    if (line.hasColor)
      e.Set("Color", MenuPageVector(line.color));
    if (line.hasStroke)
      e.Set("StrokeColor", MenuPageVector(line.stroke));
  }
  return root.Write();
}

std::string WriteSlideShowTitles(const std::vector<SSlideShowTitles>& shows) {
  CXmlElement root("Titles");
  for (const SSlideShowTitles& show : shows) {
    // The key itself becomes the element's name, and a show without titles still gets its empty
    // element.
    CXmlElement& e = root.Add(show.key);
    for (const std::string& title : show.titles)
      e.Add("Title").Set("Text", title);
  }
  return root.Write();
}
