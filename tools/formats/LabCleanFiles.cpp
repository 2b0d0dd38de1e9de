/*
 * Writes the two layout files of the lab game, each as a top element with one child per entry in
 * list order, with numbers passed through one shared formatter.
 */
#include "tools/formats/LabCleanFiles.h"

#include <cstdio>

#include "tools/formats/XmlWriter.h"

namespace {
std::string NumberLabCleanFiles(float value) {
  char text[32];
  // Six significant digits without trailing zeros: 1 gives "1", 0.5 gives "0.5". From a million
  // upwards the text has an exponent, "1e+06".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

std::string WriteLabAnimParams(const std::vector<SLabAnimEntry>& entries) {
  CXmlElement top("AnimationParameters");
  for (const SLabAnimEntry& e : entries)
    top.Add(e.tag).Set("Type", e.type).Set("WaitInterval", NumberLabCleanFiles(e.waitInterval)).Set("Duration", NumberLabCleanFiles(e.duration));
  return top.Write();
}

std::string WriteLabGuiParams(const std::vector<SLabGuiEntry>& entries) {
  CXmlElement top("GUIParameters");
  // The three coordinates share one value, separated by spaces, as in "0 1.5 -2".
  for (const SLabGuiEntry& e : entries)
    top.Add("Element")
        .Set("Name", e.name)
        .Set("Position", NumberLabCleanFiles(e.position[0]) + " " + NumberLabCleanFiles(e.position[1]) + " " + NumberLabCleanFiles(e.position[2]))
        .Set("Width", NumberLabCleanFiles(e.width))
        .Set("Height", NumberLabCleanFiles(e.height));
  return top.Write();
}
