// Fixed-capacity batches that an effect owns and fills once per frame: CGPSprite
// (axis-aligned sprites in the 2D virtual screen, one triangle strip), CGPTri3D
// (triangles under the caller's transform through "Sprites.vsh") and CGPTri2D (its
// 2D twin). A batch ended in one frame cannot begin again until the engine frame
// counter moves on, which catches effects drawn twice.
#pragma once
#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "platform/d3d/PlatMath.h"

// The once-per-frame rule shared by the three batches.
class CBatchFrame {
 public:
  CBatchFrame();
  // Clears the drawn flag on a new frame; true when the batch was ended in this frame.
  bool AlreadyDrawn();
  void MarkDrawn() { m_bDrawn = true; }

 private:
  int m_iFrame;
  bool m_bDrawn = false;
};

// Stage 0 colour and alpha = texture x diffuse, stage 1 off (the batches' Begin).
void SetBatchStages();
// The set-up of textured triangles drawn straight from an effect's own vertices:
// "Sprites.vsh" with the matrix, vertex format XYZ | DIFFUSE | TEX1, the texture on
// stage 0 (WRAP or CLAMP in u and v) and the batch stages.
void SetSpriteDrawStates(CTexture* texture, const QMatrix& viewProjection, bool wrap);

class CGPSprite {
 public:
  // Room for n sprites (6n - 2 strip vertices) at once.
  CGPSprite(CTexture* texture, int n);
  CGPSprite(const CGPSprite&) = delete;
  CGPSprite& operator=(const CGPSprite&) = delete;

  // Empties the batch and sets stage 0; fatal after an End in the same frame.
  void Begin();
  // One sprite from corner a (the texture's top-left) to corner b; colour on the
  // engine scale.
  void Rect4fv(const float a[3], const float b[3], int r, int g, int blue, int alpha);
  // Draws when asked, then marks the frame used.
  void End(bool draw);
  void Draw();

  int GetVertexCount() const { return m_iStripCount; }
  int GetMaxVertexCount() const { return m_iMaxCount; }
  const CPrimitiveVertexArray& GetVertices() const { return m_Vertices; }

 private:
  CPrimitiveTexture m_TextureHolder;
  CPrimitiveVertexArray m_Vertices;
  CTexture* m_pTexture;
  int m_iStripCount = 0;
  int m_iMaxCount;
  CBatchFrame m_Frame;
};

// The triangle batch behind CGPTri3D and CGPTri2D: mode 0 a list, 1 a strip.
class CGPTriBatch : public CPrimitive {
 public:
  // Where each batch reports its faults.
  struct SLines {
    const char* file;
    int listCount, stripCount, mode, onceAFrame;
    const char* stripMessage;
    int minimumStrip;  // fewest vertices the strip drawer draws
  };

  void Begin();
  // Ignored once the maximum is reached; v is stored as 1 - v.
  void AddVertex(float u, float v, float x, float y, float z, int r, int g, int b, int a);
  void End(bool draw);
  void SetTexture(CTexture* texture) { m_pTexture = texture; }

  int GetVertexCount() const { return m_iCount; }
  const CPrimitiveVertexArray& GetVertices() const { return m_Vertices; }

 protected:
  CGPTriBatch(CTexture* texture, int maxCount, int mode, const SLines& lines);
  // The drawer's own setup: the 3D batch selects the sprite shader, the 2D one
  // begins the sprite view.
  virtual void BeginDraw() = 0;
  void Draw();

  CPrimitiveTexture m_TextureHolder;
  CPrimitiveVertexArray m_Vertices;
  CTexture* m_pTexture;
  int m_iCount = 0;
  int m_iMaxCount;
  int m_iMode;
  CBatchFrame m_Frame;
  const SLines& m_Lines;
};

class CGPTri3D : public CGPTriBatch {
 public:
  CGPTri3D(CTexture* texture, int maxCount, int mode);
  using CGPTriBatch::AddVertex;
  // Position as four floats of which x, y, z are used.
  void AddVertex(float u, float v, const float position[4], int r, int g, int b, int a);
  void AddVertexVec3(float u, float v, const float position[3], int r, int g, int b, int a);
  // Two triangles over the corners c0..c3 (texture top-left, top-right, bottom-right,
  // bottom-left).
  void AddQuad(const float c0[4], const float c1[4], const float c2[4], const float c3[4], int r, int g, int b,
               int a);

 protected:
  void BeginDraw() override;
};

class CGPTri2D : public CGPTriBatch {
 public:
  CGPTri2D(CTexture* texture, int maxCount, int mode);
  using CGPTriBatch::AddVertex;
  void AddVertex(float u, float v, const float position[3], int r, int g, int b, int a);

 protected:
  void BeginDraw() override;
};
