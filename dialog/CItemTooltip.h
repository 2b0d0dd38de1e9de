// The item tooltip: the panel that opens beside the selected grid cell after a
// pause and shows the item's caption and its word-wrapped description. Side 0 (a
// cell of Luna's grid) opens to the right in blue, side 1 (a trader's) to the left,
// mirrored, in brown. Every grid cell owns one. Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMyFont;
class CScreenRect;
class CTexture;

// Cuts the text at spaces into lines of words, each word followed by a space, while
// a line's width stays within its limit (firstLimit for the first line, limit for
// the others); a word that would pass it starts a new line. A first word wider than
// the limit leaves an empty first line. No words give no lines.
std::vector<std::string> WrapTooltipText(const char* text, float firstLimit, float limit,
                                         const std::function<float(const std::string&)>& measure);

// The panel outline of a tooltip: the caption band beside the cell and the body
// under it, with the corner texture "kampas". Coordinates in 2D units.
class CItemTooltipFrame {
 public:
  struct SScheme {
    int first[3], second[3], third[3];  // 0..255
  };
  static const SScheme kLuna;
  static const SScheme kTrader;

  CItemTooltipFrame(float anchorX, float anchorY, float w, float w0, float h, int lines, int side);
  // The panel at fade value 0..1 in the scheme's colours.
  void Render(float fade, const SScheme& scheme) const;

  // Body height below the caption band: h + h/4 for few lines, else lines x 0.594 h.
  float GetBodyHeight() const { return m_fE; }
  // Outline points (x, y) relative to the anchor, mirrored for side 1: 0..5 the
  // caption band (inner top, shade top, outer top, outer bottom, shade bottom,
  // inner bottom), 6..9 the body's outer corners, 10..13 its inner corners (one
  // edge width in), clockwise from the top left.
  static constexpr int POINT_COUNT = 14;
  const float* GetPoint(int i) const { return m_aPoints[i]; }

 private:
  float m_fAnchorX, m_fAnchorY;
  float m_fW, m_fW0, m_fH, m_fE;
  float m_fSign;
  float m_aPoints[POINT_COUNT][2];
  CTexture* m_pCorner = nullptr;
};

class CItemTooltip {
 public:
  static constexpr float DELAY = 1.4f;
  static constexpr float FADE_TIME = 1.0f;
  static constexpr float TEXT_SCALE = 0.36f;

  // Copies the texts; the anchor is the centre of the cell, the width 5 cell
  // widths; the description is wrapped with the font at the text size.
  CItemTooltip(const char* caption, const char* description, const CScreenRect& cell, int side, bool traderScheme,
               CMyFont* font);
  ~CItemTooltip();

  void Update(float dt);
  void Restart() { m_fTime = 0.0f; }
  // Nothing before the delay; then the panel and the texts fade in over a second.
  void Render(CMyFont* captionFont, CMyFont* descriptionFont) const;

  float GetTime() const { return m_fTime; }
  // 0 before the delay, then rising to 1 over the fade time.
  float GetFade() const;
  const std::vector<std::string>& GetLines() const { return m_lines; }
  const std::string& GetCaption() const { return m_caption; }
  int GetSide() const { return m_iSide; }
  float GetWidth() const { return m_fW; }
  const CItemTooltipFrame& GetFrame() const { return *m_pFrame; }

 private:
  // Lays a text out centred at (x, y) into the font's batch.
  void DrawText(CMyFont* font, const char* text, float x, float y) const;

  int m_iSide;
  bool m_bTraderScheme;
  std::unique_ptr<CItemTooltipFrame> m_pFrame;
  std::string m_caption;
  std::vector<std::string> m_lines;
  float m_fAnchorX = 0, m_fAnchorY = 0;
  float m_fW = 0, m_fW0 = 0, m_fH = 0;
  float m_fTime = 0.0f;
};
