#include "tools/formats/LabCleanFiles.h"

#include <cstdio>

#include "tools/formats/XmlWriter.h"

namespace {
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

std::string WriteLabAnimParams(const std::vector<SLabAnimEntry>& entries) {
  CXmlElement top("AnimationParameters");
  for (const SLabAnimEntry& e : entries)
    top.Add(e.tag).Set("Type", e.type).Set("WaitInterval", Number(e.waitInterval)).Set("Duration", Number(e.duration));
  return top.Write();
}

std::string WriteLabGuiParams(const std::vector<SLabGuiEntry>& entries) {
  CXmlElement top("GUIParameters");
  for (const SLabGuiEntry& e : entries)
    top.Add("Element")
        .Set("Name", e.name)
        .Set("Position", Number(e.position[0]) + " " + Number(e.position[1]) + " " + Number(e.position[2]))
        .Set("Width", Number(e.width))
        .Set("Height", Number(e.height));
  return top.Write();
}
