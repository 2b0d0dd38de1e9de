// Bitmap fonts: ".fnt" files of 224 glyphs (bytes 32 to 255) over a 4-bit alpha
// atlas, and the text layout that turns a string into textured glyph quads in the
// 2D virtual screen (x 1792..2304, y 1920..2176, y down): alignment, wrapping at the
// right screen edge, a drop shadow, fixed-pitch digits, in-line colour changes and
// in-line images. The layout is plain CPU work on the font's own vertex array;
// drawing only hands that array to the device. Main thread (or the loading-screen
// thread while it owns the font); no lock.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CTexture;
class CResource_VertexBuffer;
class CVertexShader;

constexpr int FONT_FIRST_CODE = 32;
constexpr int FONT_GLYPH_COUNT = 224;
// Vertices of a font's batch: 65,536 of 24 bytes.
constexpr int FONT_BATCH_VERTICES = 65536;

// One glyph in atlas units (a quarter of a texel). Right = left + width, bottom =
// top + height; the y offset is relative to the smallest y offset of the font.
struct SFontGlyph {
  int iLeft, iTop, iRight, iBottom;
  int iOffsetX, iOffsetY;
  int iAdvance;
};

// What a ".fnt" file holds once read.
struct SFontFileData {
  SFontGlyph aGlyphs[FONT_GLYPH_COUNT];
  int iLineHeight;  // atlas units
  float fPitch;     // the mean advance of A..Z
  int iAtlasWidth;
  int iAtlasHeight;
  // The atlas as 32-bit ARGB pixels: white, with the file's alpha n x 17.
  std::vector<uint32_t> atlas;
};

// Reads a ".fnt" file through g_pFileOpener. A file that cannot be opened is fatal
// "Font file %s not found"; a file whose sizes do not fit its length is fatal
// naming the file.
void ReadFontFile(const char* path, SFontFileData* data);

// A batch vertex: position, ARGB colour, one texture coordinate pair.
struct SFontVertex {
  float x, y, z;
  uint32_t dwColor;
  float u, v;
};
static_assert(sizeof(SFontVertex) == 24, "the batch buffer holds 24-byte vertices");

// An in-line image bound to a code.
// Flags: 1 tint with the text colour, 2 size to the line height, 4 the font owns the texture.
enum : int { FONT_IMAGE_TINT = 1, FONT_IMAGE_LINE_HEIGHT = 2, FONT_IMAGE_OWNED = 4 };
struct SFontImage {
  int iFlags = 0;
  float fScale = 0;
  CTexture* pTexture = nullptr;
};

// An in-line image placed by the layout; the font draws it at once as a sprite.
struct SFontImageQuad {
  CTexture* pTexture;
  float fLeft, fTop, fRight, fBottom;
  uint32_t dwColor;  // ARGB
};

// The layout half of a font: glyph metrics, the owners' settings and the batch of
// glyph quads. The owners set the pen, scales, alignments, shadow and wrap fields
// directly.
class CFontLayout {
 public:
  explicit CFontLayout(const SFontFileData& data);
  virtual ~CFontLayout();
  CFontLayout(const CFontLayout&) = delete;
  CFontLayout& operator=(const CFontLayout&) = delete;

  // Lays the text out at the pen and adds its glyph quads to the batch; the in-line
  // images it meets are listed in GetImageQuads (replacing the previous list).
  // Returns the new vertex count. A batch that would pass 65,536 vertices is fatal
  // "Too many chars" before anything is written past it.
  int AddText(const char* text);
  // The same for a text of `length` bytes (a formatted text may hold the zero
  // components of a colour code); it also ends at a zero byte where a code is expected.
  int AddText(const char* text, int length);
  // Empties the batch.
  void ResetBatch();
  // Text colour from r, g, b, a on the 0..128 scale (and the shadow's alpha when
  // the shadow is on).
  void SetColor(int r, int g, int b, int a);
  // Width in 2D units of every byte of 32 or more; control codes are not interpreted.
  float GetTextWidth(const char* text) const;
  // Widest line and total height in 2D units; either output may be null.
  void GetTextExtent(const char* text, float* width, float* height) const;
  void SetFixedPitch(bool on, float extra);
  // Image aspect = value / (4/3).
  void SetAspect(float value);

  int GetLineHeight() const { return m_iLineHeight; }
  float GetPitch() const { return m_fPitch; }
  const SFontGlyph& GetGlyph(unsigned char code) const { return m_aGlyphs[code - FONT_FIRST_CODE]; }
  uint32_t GetColor() const { return m_dwColor; }
  uint32_t GetShadowColor() const { return m_dwShadowColor; }
  float GetImageAspect() const { return m_fImageAspect; }
  const SFontImage& GetImage(unsigned char code) const { return m_aImages[code]; }
  const SFontVertex* GetVertices() const { return m_pVertices.get(); }
  int GetVertexCount() const { return m_iVertexCount; }
  int GetDrawnUpTo() const { return m_iDrawnUpTo; }
  const std::vector<SFontImageQuad>& GetImageQuads() const { return m_ImageQuads; }

  // Where the next text starts, in 2D units.
  float m_fPenX = 1792.0f;
  float m_fPenY = 1920.0f;
  // 2D units per atlas unit; the size setters keep scale x = width multiplier x scale y.
  float m_fScaleX = 0.25f;
  float m_fScaleY = 0.25f;
  float m_fWidthMultiplier = 1.0f;
  // 0 left, 1 centred, 2 right; 0 top, 1 centred, 2 bottom.
  int m_iAlignH = 0;
  int m_iAlignV = 0;
  bool m_bShadow = false;
  // Wrap at the right edge of the screen.
  bool m_bWrap = false;
  float m_fShadowX = 0.0f;
  float m_fShadowY = 0.0f;
  // On the 0..128 scale of the text alpha.
  uint8_t m_byShadowAlpha = 128;

 protected:
  // Size in texels of an in-line image's texture.
  virtual void GetImageTextureSize(const CTexture* texture, int* width, int* height) const = 0;
  // Stores an image binding as it is (code 1..255).
  void SetImage(unsigned char code, CTexture* texture, int flags, float scale);

  SFontGlyph m_aGlyphs[FONT_GLYPH_COUNT];
  int m_iLineHeight;
  float m_fPitch;
  int m_iAtlasWidth;
  int m_iAtlasHeight;
  SFontImage m_aImages[256];
  float m_fImageAspect = 1.0f;
  uint32_t m_dwColor = 0x80808080u;
  uint32_t m_dwSavedColor = 0x80808080u;
  bool m_bFixedPitch = false;
  float m_fFixedPitchExtra = 0.0f;
  uint32_t m_dwShadowColor = 0x80000000u;
  uint32_t m_dwSavedShadowColor = 0x80000000u;
  std::unique_ptr<SFontVertex[]> m_pVertices;
  int m_iDrawnUpTo = 0;
  int m_iVertexCount = 0;
  std::vector<SFontImageQuad> m_ImageQuads;

 private:
  // Image width in 2D units in a line of height lh; the layout applies the image
  // aspect, the measuring pass does not.
  void ImageSize(unsigned char code, float lh, bool withAspect, int fatalLine, float* width,
                 float* height) const;
  // The text colour with new r, g, b (0..128 scale) and the current alpha.
  void SetColorKeepAlpha(int r, int g, int b);
  float Advance(int glyph) const;
};

// A font on the device: the atlas as a memory texture of the current texture
// manager, the batch buffer of the device-resource registry and the "Sprites.vsh"
// entry of the vertex-shader registry. In-line images are drawn through the sprite
// view while the text is laid out; the glyphs when Render is called.
class CFont : public CFontLayout {
 public:
  // Reads the ".fnt" file (fatal "Font file %s not found" when missing) and makes
  // the atlas texture "<prefix><path>.bmp", the batch buffer and the shader entry.
  explicit CFont(const char* path);
  // Gives back the shader entry, deletes the batch buffer, releases the atlas.
  ~CFont() override;

  // Formats into 4,096 characters, lays the text out at the pen, draws its in-line
  // images; returns the new vertex count.
  int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Draws the vertices added since the last draw, in the 2D view unless told to
  // keep the current transform.
  void Render(bool keepTransform);
  // Binds an in-line image to code 1..255 (0 is fatal "0 not supported"); an image
  // the font owned under that code is released first.
  void BindImage(int code, CTexture* texture, int flags, float scale);
  CTexture* GetBoundImage(int code) const;
  CTexture* GetAtlas() const { return m_pAtlas; }

 protected:
  void GetImageTextureSize(const CTexture* texture, int* width, int* height) const override;

 private:
  CFont(const char* path, const SFontFileData& data);
  // Draws the in-line images of the last layout.
  void DrawImageQuads();
  // Culling and depth off, alpha blending, linear filtering: how text draws.
  static void SetTextStates();

  CTexture* m_pAtlas = nullptr;
  CResource_VertexBuffer* m_pBuffer = nullptr;
  CVertexShader* m_pShader = nullptr;
};
