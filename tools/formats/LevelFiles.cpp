// Level scene writers: tag-text scenes, binary "BLV " scenes and level files.
#include "tools/formats/LevelFiles.h"

#include <cmath>
#include <cstdio>

#include "tools/formats/ByteWriter.h"

// Turns one scene description into either tag text or binary, and writes the level file that names
// the sector scenes. Both scene writers walk clones, then dummies, then groups, and return the
// whole result as a string, so nothing is kept between calls and nothing touches the disk here.
// Matrices are put into file order when they are built; the writers pass on the sixteen floats
// without reordering them.
SLevelMatrix LevelMatrixIdentity() { return LevelMatrix(0, 0, 0); }

// Builds the matrix in game axes first and reorders it afterwards. At (5, 6, 7) with yaw 0 and
// scale 2 the stored rows are 2,0,0,0 then 0,0,2,0 then 0,2,0,0 then 5,7,6,1.
SLevelMatrix LevelMatrix(float x, float y, float z, float yaw, float scale) {
  const float c = std::cos(yaw) * scale, s = std::sin(yaw) * scale;
  // Game rows: right (c, s, 0), forward (-s, c, 0), up (0, 0, scale), position
  // (0 - s keeps an unturned matrix free of negative zeros).
  const float game[4][4] = {{c, s, 0, 0}, {0.0f - s, c, 0, 0}, {0, 0, scale, 0}, {x, y, z, 1}};
  SLevelMatrix out;
  for (int row = 0; row < 4; ++row) {
    out.m[row * 4 + 0] = game[row][0];
    // Columns 1 and 2 trade places while the rows keep their order, so the game's z of the
    // position lands in element 13.
    out.m[row * 4 + 1] = game[row][2];
    out.m[row * 4 + 2] = game[row][1];
    out.m[row * 4 + 3] = game[row][3];
  }
  return out;
}

namespace {

// Nine significant digits bring any finite float back to the same value, at the price of texts
// such as 0.100000001 for 0.1f.
std::string NumberLevelFiles(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// The key becomes the tag name and the value its only attribute: "id" and "7" give <id _="7"/>.
std::string Entry(const std::string& tag, const std::string& value) {
  return "<" + tag + " _=\"" + value + "\"/>\r\n";
}

std::string MatrixText(const SLevelMatrix& matrix) {
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i)
      text += ',';
    text += NumberLevelFiles(matrix.m[i]);
  }
  return text;
}

// An empty list still writes the opening and closing tags. Pairs keep their order, and repeated
// keys are all written.
std::string PropertiesText(const SLevelProperties& properties) {
  std::string text = "<properties>\r\n";
  for (const auto& p : properties)
    text += Entry(p.first, p.second);
  return text + "</properties>\r\n";
}

// The count goes first because the pairs that follow have no end mark.
void BinaryProperties(CByteWriter& w, const SLevelProperties& properties) {
  w.U32(static_cast<uint32_t>(properties.size()));
  for (const auto& p : properties)
    w.CString(p.first).CString(p.second);
}

void BinaryMatrix(CByteWriter& w, const SLevelMatrix& matrix) {
  for (float v : matrix.m)
    w.F32(v);
}

}  // namespace

std::string WriteLevelText(const SLevelScene& scene) {
  std::string text = "<scene>\r\n";
  for (const SLevelClone& c : scene.clones) {
    text += "<clone>\r\n";
    // The flag decides, not the string: an empty model with the flag set still writes an entry
    // with an empty value.
    if (c.hasModel)
      text += Entry("filename", c.model);
    if (c.hasName)
      text += Entry("name", c.name);
    text += Entry("matrix", MatrixText(c.matrix));
    text += PropertiesText(c.properties);
    text += "</clone>\r\n";
  }
  for (const SLevelDummy& d : scene.dummies) {
    text += "<dummy>\r\n";
    text += Entry("name", d.name);
    text += Entry("id", std::to_string(d.id));
    text += Entry("matrix", MatrixText(d.matrix));
    text += PropertiesText(d.properties);
    text += "</dummy>\r\n";
  }
  for (const SLevelGroup& g : scene.groups) {
    text += "<group>\r\n";
    for (int32_t id : g.members)
      text += "<group_elem id=\"" + std::to_string(id) + "\"/>\r\n";
    text += "</group>\r\n";
  }
  return text + "</scene>\r\n";
}

// Each section starts with its own count even when it is empty, so a scene without any objects
// takes 18 bytes: 4 + 2 + 3 x 4.
std::string WriteBlv(const SLevelScene& scene) {
  CByteWriter w;
  w.Bytes("BLV ").U16(0);
  w.U32(static_cast<uint32_t>(scene.clones.size()));
  for (const SLevelClone& c : scene.clones) {
    // Model and name are written whatever hasModel and hasName say, since the record has a fixed
    // sequence of fields.
    w.CString(c.model).I32(c.id).CString(c.name);
    BinaryMatrix(w, c.matrix);
    BinaryProperties(w, c.properties);
  }
  w.U32(static_cast<uint32_t>(scene.dummies.size()));
  for (const SLevelDummy& d : scene.dummies) {
    w.I32(d.id).CString(d.name);
    BinaryMatrix(w, d.matrix);
    BinaryProperties(w, d.properties);
  }
  w.U32(static_cast<uint32_t>(scene.groups.size()));
  for (const SLevelGroup& g : scene.groups) {
    w.CString(g.name).U32(static_cast<uint32_t>(g.members.size()));
    for (int32_t id : g.members)
      w.I32(id);
  }
  return w.Data();
}

std::string WriteLevelFile(const std::vector<std::string>& sectorFiles) {
  std::string text = "<level>\r\n";
  for (const std::string& file : sectorFiles)
    text += "<sector file=\"" + file + "\"/>\r\n";
  return text + "</level>\r\n";
}
