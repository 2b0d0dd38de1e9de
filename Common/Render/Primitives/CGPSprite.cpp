// The fixed-capacity sprite and triangle batches.
#include "Common/Render/Primitives/CGPSprite.h"

#include "Common/Render/Primitives/EngineColor.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"

namespace {
const char kSpriteFile[] = "Common\\Render\\Primitives\\CGPSprite.cpp";
// The numbers follow the field order of SLines; the final 3 is the smallest strip Draw accepts.
// Batches keep a reference to this table, so it has to outlive them.
const CGPTriBatch::SLines kTri3DLines = {"Common\\Render\\Primitives\\CGPTri3D.cpp", 58, 60, 77, 264,
                                         "Mode(TRISTRIP):MaxVertexCount must >=3, this one is:%d", 3};
// The 2D strip drawer draws from two vertices on (zero triangles), never from one.
const CGPTriBatch::SLines kTri2DLines = {"Common\\Render\\Primitives\\CGPTri2D.cpp", 58, 60, 77, 268,
                                         "Mode(TRISTRIP):MaxVertexCount must be >=3, this one is:%d", 2};
}  // namespace

CBatchFrame::CBatchFrame() : m_iFrame(g_iFrameCounter) {}

// The reset is lazy: the first query in a new frame clears the flag. After an End in frame 7, a
// query in frame 7 gives true and one in frame 8 gives false. MarkDrawn stores no frame, so its
// mark counts for the frame last seen here.
bool CBatchFrame::AlreadyDrawn() {
  int frame = g_iFrameCounter;
  if (m_iFrame != frame) {
    m_iFrame = frame;
    m_bDrawn = false;
  }
  return m_bDrawn;
}

void SetBatchStages() {
  SetStage0Operation(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE);
  DisableStage1();
}

// Nothing is restored afterwards: the shader, matrix, texture and addressing stay set for whatever
// is drawn next.
void SetSpriteDrawStates(CTexture* texture, const QMatrix& viewProjection, bool wrap) {
  g_pSpritesShader->Select();
  SetTransformMatrix(&viewProjection);
  g_Engine.pDevice->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
  SetStage0Texture(texture);
  SetStage0Addressing(wrap);
  SetBatchStages();
}

// Each sprite takes 4 vertices and each gap between two sprites 2 more: 4n + 2(n - 1) = 6n - 2, so
// 3 sprites need 16.
CGPSprite::CGPSprite(CTexture* texture, int n) : m_Vertices(5), m_pTexture(texture), m_iMaxCount(6 * n - 2) {
  m_Vertices.Reserve(6 * n + 3);
}

void CGPSprite::Begin() {
  m_TextureHolder.m_pTexture = nullptr;
  if (m_Frame.AlreadyDrawn())
    OSTREL_FATAL_AT(kSpriteFile, 108, "GPSprite can be drawn only once/frame");
  m_Vertices.Empty();
  SetBatchStages();
  // Draw takes its size from this count and not from the array, so both must be cleared together.
  m_iStripCount = 0;
}

void CGPSprite::Rect4fv(const float a[3], const float b[3], int r, int g, int blue, int alpha) {
  uint32_t color = PackEngineColor(r, g, blue, alpha);
  const CPrimitiveVertex first(0, 0, a[0], a[1], a[2], color);
  if (m_Vertices.GetCount() > 0) {
    // Two degenerate triangles join this sprite to the previous one.
    const CPrimitiveVertex last = m_Vertices[m_Vertices.GetCount() - 1];
    // The last and the first vertex each end up in the strip twice, so the triangles across the
    // gap have two equal corners and no area. The added pair also starts every sprite at an even
    // index (0, 6, 12), which keeps the winding the same for all of them.
    m_Vertices.Append(last);
    m_Vertices.Append(first);
    m_iStripCount += 2;
  }
  m_Vertices.Append(first);
  m_Vertices.Append(CPrimitiveVertex(0, 1, a[0], b[1], b[2], color));
  m_Vertices.Append(CPrimitiveVertex(1, 0, b[0], a[1], a[2], color));
  m_Vertices.Append(CPrimitiveVertex(1, 1, b[0], b[1], b[2], color));
  m_iStripCount += 4;
}

void CGPSprite::End(bool draw) {
  if (draw)
    Draw();
  // The mark is set even when nothing was drawn, so a second Begin in the same frame is fatal
  // after End(false) too.
  m_Frame.MarkDrawn();
}

void CGPSprite::Draw() {
  // With no vertices, the count minus 2 would turn into a huge unsigned triangle count.
  if (m_iStripCount == 0)
    return;
  g_pSpriteView->Begin();
  SetStage0Texture(m_pTexture);
  g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLESTRIP, static_cast<uint32_t>(m_iStripCount - 2),
                                    m_Vertices.GetData(), sizeof(CPrimitiveVertex));
  SetStage0Texture(nullptr);
}

CGPTriBatch::CGPTriBatch(CTexture* texture, int maxCount, int mode, const SLines& lines)
    : m_Vertices(5), m_pTexture(texture), m_iMaxCount(maxCount), m_iMode(mode), m_Lines(lines) {
  // Draw divides the count by 3, so a full list has to end on a whole triangle.
  if (mode == 0 && maxCount % 3 != 0)
    OSTREL_FATAL_AT(lines.file, lines.listCount, "Mode(TRILIST):MaxVertexCount must be a multiple of 3, this one is:%d",
                    maxCount);
  if (mode == 1 && maxCount < 3)
    OSTREL_FATAL_AT(lines.file, lines.stripCount, lines.stripMessage, maxCount);
  m_Vertices.Reserve(maxCount + 5);
  // Draw treats every mode other than 0 as a strip, so other values are stopped here.
  if (mode != 0 && mode != 1)
    OSTREL_FATAL_AT(lines.file, lines.mode, "Unsupported Draw Mode");
}

void CGPTriBatch::Begin() {
  m_TextureHolder.m_pTexture = nullptr;
  if (m_Frame.AlreadyDrawn())
    OSTREL_FATAL_AT(m_Lines.file, m_Lines.onceAFrame, "GPTri can be drawn only once/frame");
  m_Vertices.Empty();
  SetBatchStages();
  m_iCount = 0;
}

void CGPTriBatch::AddVertex(float u, float v, float x, float y, float z, int r, int g, int b, int a) {
  if (m_iCount >= m_iMaxCount)
    return;
  m_Vertices.Append(CPrimitiveVertex(u, 1 - v, x, y, z, PackEngineColor(r, g, b, a)));
  ++m_iCount;
}

void CGPTriBatch::End(bool draw) {
  if (draw && m_iCount != 0)
    Draw();
  m_Frame.MarkDrawn();
}

void CGPTriBatch::Draw() {
  uint32_t primitives;
  uint32_t type;
  if (m_iMode == 0) {
    type = PLAT_PT_TRIANGLELIST;
    // Leftover vertices are ignored: 7 vertices draw 2 triangles.
    primitives = static_cast<uint32_t>(m_iCount / 3);
  } else {
    // Returning before any device call leaves the states alone, and it keeps the subtraction below
    // from going negative.
    if (m_iCount < m_Lines.minimumStrip)
      return;
    type = PLAT_PT_TRIANGLESTRIP;
    primitives = static_cast<uint32_t>(m_iCount - 2);
  }
  SetStage0Texture(m_pTexture);
  BeginDraw();
  g_Engine.pDevice->DrawPrimitiveUP(type, primitives, m_Vertices.GetData(), sizeof(CPrimitiveVertex));
  SetStage0Texture(nullptr);
}

CGPTri3D::CGPTri3D(CTexture* texture, int maxCount, int mode) : CGPTriBatch(texture, maxCount, mode, kTri3DLines) {}

void CGPTri3D::AddVertex(float u, float v, const float position[4], int r, int g, int b, int a) {
  CGPTriBatch::AddVertex(u, v, position[0], position[1], position[2], r, g, b, a);
}

void CGPTri3D::AddVertexVec3(float u, float v, const float position[3], int r, int g, int b, int a) {
  CGPTriBatch::AddVertex(u, v, position[0], position[1], position[2], r, g, b, a);
}

// Meant for a list batch, since the six vertices form two separate triangles sharing the edge
// c1-c3. The v values are given upside down because AddVertex flips them: c0 goes in with v 1 and
// is stored with 0. With room for 9 vertices, a second quad keeps only its first triangle.
void CGPTri3D::AddQuad(const float c0[4], const float c1[4], const float c2[4], const float c3[4], int r, int g,
                       int b, int a) {
  AddVertex(0, 1, c0, r, g, b, a);
  AddVertex(1, 1, c1, r, g, b, a);
  AddVertex(0, 0, c3, r, g, b, a);
  AddVertex(1, 1, c1, r, g, b, a);
  AddVertex(1, 0, c2, r, g, b, a);
  AddVertex(0, 0, c3, r, g, b, a);
}

// No matrix is set here, so the caller's transform must be in place before the batch is drawn.
void CGPTri3D::BeginDraw() {
  g_pSpritesShader->Select();
  g_Engine.pDevice->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
}

CGPTri2D::CGPTri2D(CTexture* texture, int maxCount, int mode) : CGPTriBatch(texture, maxCount, mode, kTri2DLines) {}

void CGPTri2D::AddVertex(float u, float v, const float position[3], int r, int g, int b, int a) {
  CGPTriBatch::AddVertex(u, v, position[0], position[1], position[2], r, g, b, a);
}

void CGPTri2D::BeginDraw() { g_pSpriteView->Begin(); }
