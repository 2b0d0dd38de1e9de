// The battle interface's layout file.
#include "tools/formats/InterfaceFiles.h"

#include <cstdio>

#include "tools/formats/XmlWriter.h"

namespace {
// The game's number reader knows no exponents: fixed notation, trailing zeros cut.
std::string NumberInterface(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
  std::string text = buffer;
  // Four decimals are always printed, so the loop stops at the point at the latest and cannot eat
  // zeros of the whole part: "100.0000" ends as "100", "0.5000" as "0.5".
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == '.')
    text.pop_back();
  // A tiny negative value such as -0.00001 rounds to "-0.0000" and would be left as "-0".
  return text == "-0" ? "0" : text;
}
}  // namespace

std::string WriteInterfaceFile(const std::vector<SInterfacePart>& parts, bool childForm) {
  CXmlElement root("Interface");
  for (const SInterfacePart& p : parts) {
    // A quote in one part gives up the whole file, not just that part.
    for (const std::string* text : {&p.type, &p.hAlignment, &p.vAlignment, &p.texture, &p.texture2})
      if (text->find('"') != std::string::npos)
        return "";
    // The type also names the element; an empty one falls back to "Part", while "Type" is still
    // written empty.
    CXmlElement& part = root.Add(p.type.empty() ? "Part" : p.type);
    part.Set("Type", p.type)
        .Set("Position", NumberInterface(p.x) + " " + NumberInterface(p.y) + " " + NumberInterface(p.z))
        .Set("Width", NumberInterface(p.width))
        .Set("Height", NumberInterface(p.height))
        .Set("HAlignment", p.hAlignment)
        .Set("VAlignment", p.vAlignment);
    if (!p.texture.empty())
      part.Set("TextureName", p.texture);
    if (!p.texture2.empty())
      part.Set("TextureName2", p.texture2);
  }
  return root.Write(childForm);
}
