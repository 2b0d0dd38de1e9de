// The menu layout file writer.
#include "tools/formats/MenuFileWriter.h"

#include <cstdio>

namespace {
// Builds the menu layout file as indented XML text, from pages down through nested elements. Each
// page writes its header layout and then its children; each element writes its own layout, its
// further windows and then its children by calling itself. The depth is handed down as a
// parameter, two blanks a level, so no state is shared.
std::string Pad(int indent) { return std::string(static_cast<size_t>(indent) * 2, ' '); }

std::string NumberMenuFileWriter(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The leading blank lets attributes be chained straight after a tag name or after one another.
std::string Value(const std::string& name, const std::string& value) { return " " + name + "=\"" + value + "\""; }
}  // namespace

namespace {
// Reads only the six window fields of the layout, which is why it serves both the main window and
// the further ones; their position fields are ignored.
std::string WriteUV(const std::string& tag, const SMenuLayout& l, int indent) {
  return Pad(indent) + "<" + tag + Value("Wd", NumberMenuFileWriter(l.wd)) + Value("Ht", NumberMenuFileWriter(l.ht)) +
         Value("StartU", NumberMenuFileWriter(l.startU)) + Value("StartV", NumberMenuFileWriter(l.startV)) + Value("U2X", NumberMenuFileWriter(l.u2x)) +
         Value("V2Y", NumberMenuFileWriter(l.v2y)) + " />\r\n";
}
}  // namespace

// Writes three sibling lines at the same depth without an enclosing element, so the caller has to
// open and close one around them.
std::string WriteMenuLayout(const SMenuLayout& l, int indent, const std::string& uvTag) {
  std::string text = WriteUV(uvTag, l, indent);
  text += Pad(indent) + "<PosX" + Value("BindToScreen", l.bindX) + Value("Align", l.alignX) +
          Value("Offset", NumberMenuFileWriter(l.offsetX)) + " />\r\n";
  text += Pad(indent) + "<PosY" + Value("BindToScreen", l.bindY) + Value("Align", l.alignY) +
          Value("Offset", NumberMenuFileWriter(l.offsetY)) + " />\r\n";
  return text;
}

std::string WriteMenuElement(const SMenuElement& e, int indent) {
  std::string text = Pad(indent) + "<" + e.tag;
  // An empty value drops the whole attribute instead of writing it with empty quotes.
  if (!e.id.empty())
    text += Value("ID", e.id);
  if (!e.mainTex.empty())
    text += Value("MainTex", e.mainTex);
  if (!e.selTex.empty())
    text += Value("SelTex", e.selTex);
  text += ">\r\n" + WriteMenuLayout(e.layout, indent + 1, e.uvTag);
  for (const auto& uv : e.moreUVs)
    text += WriteUV(uv.first, uv.second, indent + 1);
  // The recursion ends at elements without children. A child of an element at depth 2 is written
  // at depth 3, behind six blanks.
  for (const SMenuElement& child : e.children)
    text += WriteMenuElement(child, indent + 1);
  text += Pad(indent) + "</" + e.tag + ">\r\n";
  return text;
}

std::string WriteMenuFile(const std::vector<SMenuPage>& pages) {
  std::string text = "<Menus>\r\n";
  for (const SMenuPage& page : pages) {
    text += Pad(1) + "<" + page.tag + Value("ID", page.id);
    if (!page.texture.empty())
      text += Value("Texture", page.texture);
    text += ">\r\n";
    // The header's layout sits one level below its tag and uses the default "UV" window tag.
    text += Pad(2) + "<Header>\r\n" + WriteMenuLayout(page.header, 3) + Pad(2) + "</Header>\r\n";
    for (const SMenuElement& child : page.children)
      text += WriteMenuElement(child, 2);
    text += Pad(1) + "</" + page.tag + ">\r\n";
  }
  text += "</Menus>\r\n";
  return text;
}
