// The global triangle and sprite batches.
#include "Common/Render/Primitives/TriangleBatches.h"

#include "Common/Render/Primitives/EngineColor.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"

// Collects vertices in memory and draws them straight from there, through three global batches.
// Beginning a batch sets its texture, empties its vertex array and sets the texture stages; adding
// packs the colour and appends; drawing selects the view or shader, binds the texture, issues the
// draw and leaves stage 0 empty. The triangle batches share this path in CTriangleBatch and differ
// in AcceptCount and BeginDraw, while CSprite2D has its own and expands corner pairs into
// rectangles. Drawing does not empty the array, so a caller must begin again before adding the
// next shape. The stages are set at the beginning, so a state change between begin and draw
// affects the result.
CTriangle2D g_Triangle2D;
CTriangle3D g_Triangle3D;
CSprite2D g_Sprite2D;

namespace {
const char kTriangle2DFile[] = "Common\\Render\\Primitives\\CTriangle2D.cpp";
const char kSprite2DFile[] = "Common\\Render\\Primitives\\Sprite2D.cpp";

void SetTexturedStages(bool wrap) {
  SetStage0Addressing(wrap);
  SetStage0Operation(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE);
  DisableStage1();
}
}  // namespace

// Empty resets only the count; the memory of earlier batches is reused.
void CTriangleBatch::Start(CTexture* texture) {
  m_Texture.m_pTexture = texture;
  m_Vertices.Empty();
}

void CTriangleBatch::Begin(CTexture* texture, bool wrap) {
  Start(texture);
  SetTexturedStages(wrap);
}

// Sampler addressing is left as it was, since no texture is bound.
void CTriangleBatch::BeginColored() {
  Start(nullptr);
  SetStage0Operation(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE);
  DisableStage1();
}

// Stores v as given, with 0 at the texture's top. The quad helpers use this directly, whereas
// AddVertex takes v from the bottom.
void CTriangleBatch::Append(float u, float v, float x, float y, float z, uint32_t color) {
  m_Vertices.Append(CPrimitiveVertex(u, v, x, y, z, color));
}

// v = 0.25 is stored as 0.75.
void CTriangleBatch::AddVertex(float u, float v, float x, float y, float z, int r, int g, int b, int a) {
  Append(u, 1 - v, x, y, z, PackEngineColor(r, g, b, a));
}

void CTriangleBatch::AddColoredVertex(float x, float y, float z, int r, int g, int b, int a) {
  Append(0, 0, x, y, z, PackEngineColor(r, g, b, a));
}

void CTriangleBatch::DrawPrimitives(uint32_t type) {
  int n = m_Vertices.GetCount();
  // Tested before any device call, so a refused batch changes no state.
  if (!AcceptCount(type, n))
    return;
  BeginDraw();
  SetStage0Texture(m_Texture.m_pTexture);
  // Six vertices make two triangles as a list and four as a strip or fan. In the 3D batch, which
  // checks only for three or more, a list of seven draws two triangles and drops the last vertex.
  uint32_t count = static_cast<uint32_t>(type == PLAT_PT_TRIANGLELIST ? n / 3 : n - 2);
  g_Engine.pDevice->DrawPrimitiveUP(type, count, m_Vertices.GetData(), sizeof(CPrimitiveVertex));
  // The batch still remembers its texture, so drawing again without a new begin binds it again and
  // repeats the same vertices.
  SetStage0Texture(nullptr);
}

void CTriangleBatch::DrawList() { DrawPrimitives(PLAT_PT_TRIANGLELIST); }
void CTriangleBatch::DrawStrip() { DrawPrimitives(PLAT_PT_TRIANGLESTRIP); }
void CTriangleBatch::DrawFan() { DrawPrimitives(PLAT_PT_TRIANGLEFAN); }

// 2D triangles ------------------------------------------------------------------

void CTriangle2D::AddColoredQuad(const float p0[3], const float p1[3], const float p2[3], const float p3[3], int r,
                                 int g, int b, int a) {
  uint32_t c = PackEngineColor(r, g, b, a);
  // The z of p1, p2 and p3 is ignored, which keeps the quad at one depth.
  float z = p0[2];
  // Split along the p0-p2 diagonal, so the points must be given in order around the outline.
  for (const float* p : {p0, p1, p2, p0, p2, p3})
    Append(0, 0, p[0], p[1], z, c);
}

void CTriangle2D::AddQuad(const float p0[3], const float p1[3], const float p2[3], const float p3[3], int r, int g,
                          int b, int a) {
  uint32_t c = PackEngineColor(r, g, b, a);
  float z = p0[2];
  Append(0, 0, p0[0], p0[1], z, c);
  Append(0, 1, p1[0], p1[1], z, c);
  Append(1, 1, p2[0], p2[1], z, c);
  Append(0, 0, p0[0], p0[1], z, c);
  Append(1, 1, p2[0], p2[1], z, c);
  Append(1, 0, p3[0], p3[1], z, c);
}

bool CTriangle2D::AcceptCount(uint32_t type, int n) {
  // Stricter than the 3D batch: an empty or partial list is a fatal error here, so callers with
  // possibly nothing to draw must check first.
  if (type == PLAT_PT_TRIANGLELIST && (n <= 0 || n % 3 != 0))
    OSTREL_FATAL_AT(kTriangle2DFile, 419, "Not enough tri points:%d", n);
  if (type != PLAT_PT_TRIANGLELIST && n < 3)
    OSTREL_FATAL_AT(kTriangle2DFile, type == PLAT_PT_TRIANGLESTRIP ? 439 : 457, "Not enough tri points:%d", n);
  return true;
}

// The sprite view supplies the 2D setup for the draw.
void CTriangle2D::BeginDraw() { g_pSpriteView->Begin(); }

// 3D triangles ------------------------------------------------------------------

void CTriangle3D::AddVertex(float u, float v, const float position[4], int r, int g, int b, int a) {
  CTriangleBatch::AddVertex(u, v, position[0], position[1], position[2], r, g, b, a);
}

// The fourth float is not read, so a position with w other than 1 is not divided by it.
void CTriangle3D::AddColoredVertex(const float position[4], int r, int g, int b, int a) {
  CTriangleBatch::AddColoredVertex(position[0], position[1], position[2], r, g, b, a);
}

void CTriangle3D::AddColoredQuad(const float c0[4], const float c1[4], const float c2[4], const float c3[4], int r,
                                 int g, int b, int a) {
  uint32_t c = PackEngineColor(r, g, b, a);
  for (const float* p : {c0, c1, c2, c0, c2, c3})
    Append(0, 0, p[0], p[1], p[2], c);
}

// Unlike the 2D version, each corner keeps its own z, so the quad may lie at any tilt. c0 takes
// the texture's top-left and c2 its bottom-right.
void CTriangle3D::AddQuad(const float c0[4], const float c1[4], const float c2[4], const float c3[4], int r, int g,
                          int b, int a) {
  uint32_t c = PackEngineColor(r, g, b, a);
  Append(0, 0, c0[0], c0[1], c0[2], c);
  Append(0, 1, c1[0], c1[1], c1[2], c);
  Append(1, 1, c2[0], c2[1], c2[2], c);
  Append(0, 0, c0[0], c0[1], c0[2], c);
  Append(1, 1, c2[0], c2[1], c2[2], c);
  Append(1, 0, c3[0], c3[1], c3[2], c);
}

void CTriangle3D::AddQuadVec3(const float c0[3], const float c1[3], const float c2[3], const float c3[3], int r,
                              int g, int b, int a) {
  // The 1 only fills the four-float form AddQuad takes.
  const float p0[4] = {c0[0], c0[1], c0[2], 1}, p1[4] = {c1[0], c1[1], c1[2], 1};
  const float p2[4] = {c2[0], c2[1], c2[2], 1}, p3[4] = {c3[0], c3[1], c3[2], 1};
  AddQuad(p0, p1, p2, p3, r, g, b, a);
}

// A draw with fewer vertices than one primitive takes draws nothing.
bool CTriangle3D::AcceptCount(uint32_t type, int n) { return n >= 3; }

void CTriangle3D::BeginDraw() {
  g_pSpritesShader->Select();
  // Must describe CPrimitiveVertex exactly: position, packed colour, one UV pair, in that order
  // and 24 bytes in all.
  g_Engine.pDevice->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
}

// Sprites -----------------------------------------------------------------------

void CSprite2D::Begin(CTexture* texture, bool wrap) {
  m_Texture.m_pTexture = texture;
  m_Vertices.Empty();
  SetTexturedStages(wrap);
}

void CSprite2D::BeginColored() {
  m_Texture.m_pTexture = nullptr;
  m_Vertices.Empty();
  // Takes the diffuse colour alone, so no texture is sampled; the second argument is left at
  // kStageArgKeep.
  SetStage0Operation(PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE);
  DisableStage1();
}

// Points count in pairs, a corner and then the one diagonally opposite. A missing point shifts the
// pairing of all that follow.
void CSprite2D::AddPoint(float u, float v, float x, float y, float z, int r, int g, int b, int a) {
  m_Vertices.Append(CPrimitiveVertex(u, 1 - v, x, y, z, PackEngineColor(r, g, b, a)));
}

void CSprite2D::AddColoredPoint(float x, float y, float z, int r, int g, int b, int a) {
  m_Vertices.Append(CPrimitiveVertex(0, 0, x, y, z, PackEngineColor(r, g, b, a)));
}

void CSprite2D::AddColoredRect(const float a[3], const float b[3], int r, int g, int blue, int alpha) {
  AddColoredPoint(a[0], a[1], a[2], r, g, blue, alpha);
  // Uses a's z for both corners, so the rectangle is flat and b's z is ignored, whereas AddRect
  // keeps b's own.
  AddColoredPoint(b[0], b[1], a[2], r, g, blue, alpha);
}

void CSprite2D::AddRect(const float a[3], const float b[3], int r, int g, int blue, int alpha) {
  // AddPoint flips v, so (0, 1) is stored as (0, 0), the texture's top-left, and (1, 0) as (1, 1).
  AddPoint(0, 1, a[0], a[1], a[2], r, g, blue, alpha);
  AddPoint(1, 0, b[0], b[1], b[2], r, g, blue, alpha);
}

void CSprite2D::Draw() {
  int n = m_Vertices.GetCount();
  if (n <= 0 || n % 2 != 0)
    OSTREL_FATAL_AT(kSprite2DFile, 204, "Not enough sprite points:%d", n);
  g_pSpriteView->Begin();
  // A coloured batch binds nothing.
  if (m_Texture.m_pTexture)
    SetStage0Texture(m_Texture.m_pTexture);
  // Each pair costs one draw call, so six points make three calls.
  for (int i = 0; i < n; i += 2) {
    const CPrimitiveVertex& a = m_Vertices[i];
    const CPrimitiveVertex& b = m_Vertices[i + 1];
    // The two missing corners are mixed from the pair: (10, 20) and (30, 50) add (10, 50) and (30,
    // 20). The left edge takes depth and colour from a and the right edge from b, so differing
    // colours give a horizontal gradient.
    const CPrimitiveVertex quad[4] = {a, CPrimitiveVertex(a.u, b.v, a.x, b.y, a.z, a.color), b,
                                      CPrimitiveVertex(b.u, a.v, b.x, a.y, b.z, b.color)};
    g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, quad, sizeof(CPrimitiveVertex));
  }
  SetStage0Texture(nullptr);
}
