// Writers of the XML files behind the main menu's galleries, its credits roll and
// the tutorial slide shows' titles:
//   "MainMenu\Config\characters<suffix>.xml"  "Characters" of "Character" records
//   "MainMenu\Config\bonus.xml"               "Images" of "Image" records
//   "MainMenu\Config\Credits.xml"             "Credits", one child per line
//   "SlideShow\titles<suffix>.xml"            "Titles", one child per slide show
#pragma once
#include <string>
#include <vector>

#include "tools/formats/MenuFileWriter.h"

struct SCharacterRecord {
  std::string name;
  std::string texture;   // portrait texture resource
  std::string itemTex;   // the item picture's texture resource ("MainTex" of "Item")
  SMenuLayout item;      // layout of the item picture (512 x 128 reference)
  std::vector<std::string> description;  // phrase names, one per line
};
std::string WriteCharactersFile(const std::vector<SCharacterRecord>& characters);

struct SBonusImage {
  std::string name;
  std::string hint;     // phrase name
  std::string texture;  // base texture T (T + "1", T + "2" for the full view)
};
std::string WriteBonusFile(const std::vector<SBonusImage>& images);

// Empty texts and negative numbers leave the value out (the reader's default).
struct SCreditLine {
  std::string text;
  float fontSize = -1;
  float topOffset = -1;
  float alpha = -1;
  bool hasColor = false;
  float color[3] = {0, 0, 0};
  bool hasStroke = false;
  float stroke[3] = {0, 0, 0};
};
std::string WriteCreditsFile(const std::vector<SCreditLine>& lines);

struct SSlideShowTitles {
  std::string key;  // the slide show's folder name, such as "LAB.PSS"
  std::vector<std::string> titles;
};
std::string WriteSlideShowTitles(const std::vector<SSlideShowTitles>& shows);
