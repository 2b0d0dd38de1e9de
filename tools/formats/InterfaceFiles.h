// Writer of the battle interface's layout file "Combat\InWorld\Config\interface.xml":
// the element "Interface" whose children, in order, are the numbered parts.
#pragma once
#include <string>
#include <vector>

struct SInterfacePart {
  std::string type = "Part";
  float x = 0, y = 0, z = 0;    // design units (512 high, 720 the right edge)
  float width = 0, height = 0;  // design units, or an angle in degrees for pivot parts
  std::string hAlignment = "Start";
  std::string vAlignment = "Start";
  std::string texture;   // empty: no "TextureName"
  std::string texture2;  // empty: no "TextureName2"
};

// The file text (CR LF lines); with childForm the values are child elements. A
// text holding a double quote cannot be written and yields an empty string.
std::string WriteInterfaceFile(const std::vector<SInterfacePart>& parts, bool childForm = false);
