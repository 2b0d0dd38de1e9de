// Writes the main menu's layout file "MainMenu\Config\menuitems<suffix>.xml": the
// top-level "Menus" with the pages in order (ID, Texture, Header and Item children)
// followed by entries found by ID, such as "Misc" with the question-box buttons.
// Layout values are pixels of a 1024 x 768 screen and of the reference texture.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct SMenuLayout {
  float wd = 0, ht = 0, startU = 0, startV = 0, u2x = 1, v2y = 1;
  std::string bindX = "center", alignX = "center";
  float offsetX = 0;
  std::string bindY = "start", alignY = "start";
  float offsetY = 0;
};

struct SMenuElement {
  std::string tag = "Item";
  std::string id;       // empty: not written
  std::string mainTex;  // empty: not written
  std::string selTex;   // empty: not written
  SMenuLayout layout;
  // The tag of the layout's UV window ("UVOff" for a switch); further windows
  // (such as "UVOn") hold only Wd, Ht, StartU, StartV, U2X and V2Y of their layout.
  std::string uvTag = "UV";
  std::vector<std::pair<std::string, SMenuLayout>> moreUVs;
  // Child elements after the layout ("Volume", "Switch").
  std::vector<SMenuElement> children;
};

struct SMenuPage {
  std::string tag = "Menu";
  std::string id;
  std::string texture;  // header texture
  SMenuLayout header;
  std::vector<SMenuElement> children;  // "Item" and other children, in file order
};

// One layout element (UV, PosX, PosY) as XML children of an element text.
std::string WriteMenuLayout(const SMenuLayout& layout, int indent, const std::string& uvTag = "UV");
std::string WriteMenuElement(const SMenuElement& element, int indent);
// The whole file; entries are written after the pages as pages of their own.
std::string WriteMenuFile(const std::vector<SMenuPage>& pages);
