// The three global immediate-mode batches of all ad-hoc drawing: g_Triangle2D
// (triangles in the 2D virtual screen), g_Triangle3D (triangles under the caller's
// transform through "Sprites.vsh") and g_Sprite2D (axis-aligned rectangles in the
// 2D virtual screen). A caller begins (textured or colour-only), adds, draws; the
// next caller begins again. They grow as needed and keep their memory.
//
// Main thread, or the loading-screen thread while it owns the frame; never both.
#pragma once
#include "Common/Render/Primitives/PrimitiveVertex.h"

// What the two triangle batches share.
class CTriangleBatch {
 public:
  // Texture on stage 0 with WRAP or CLAMP addressing; stage 0 texture x diffuse,
  // stage 1 off.
  void Begin(CTexture* texture, bool wrap);
  // No texture (stage 0 still modulates, reading white).
  void BeginColored();
  // Appends (x, y, z, colour, u, 1 - v).
  void AddVertex(float u, float v, float x, float y, float z, int r, int g, int b, int a);
  void AddColoredVertex(float x, float y, float z, int r, int g, int b, int a);
  // The vertices as a list (count / 3 triangles), strip or fan (count - 2).
  void DrawList();
  void DrawStrip();
  void DrawFan();

  const CPrimitiveVertexArray& GetVertices() const { return m_Vertices; }
  CTexture* GetTexture() const { return m_Texture.m_pTexture; }

 protected:
  CTriangleBatch() : m_Vertices(5) {}
  void Start(CTexture* texture);
  void Append(float u, float v, float x, float y, float z, uint32_t color);
  // The drawer's setup, stage 0 texture, one draw from memory, stage 0 emptied.
  void DrawPrimitives(uint32_t type);
  // Whether count vertices may be drawn as the primitive type.
  virtual bool AcceptCount(uint32_t type, int count) = 0;
  virtual void BeginDraw() = 0;

  CPrimitiveTexture m_Texture;
  CPrimitiveVertexArray m_Vertices;
};

class CTriangle2D : public CTriangleBatch {
 public:
  // Triangles (p0, p1, p2) and (p0, p2, p3), all at p0's z, texture coordinates 0.
  void AddColoredQuad(const float p0[3], const float p1[3], const float p2[3], const float p3[3], int r, int g,
                      int b, int a);
  // (p0; 0, 0) (p1; 0, 1) (p2; 1, 1) (p0; 0, 0) (p2; 1, 1) (p3; 1, 0), all at p0's z.
  void AddQuad(const float p0[3], const float p1[3], const float p2[3], const float p3[3], int r, int g, int b,
               int a);

 protected:
  // Fatal "Not enough tri points:%d" for a count that is no whole list (or below 3).
  bool AcceptCount(uint32_t type, int count) override;
  void BeginDraw() override;
};

class CTriangle3D : public CTriangleBatch {
 public:
  using CTriangleBatch::AddColoredVertex;
  using CTriangleBatch::AddVertex;
  // Positions as four floats of which x, y, z are used.
  void AddVertex(float u, float v, const float position[4], int r, int g, int b, int a);
  void AddColoredVertex(const float position[4], int r, int g, int b, int a);
  void AddColoredQuad(const float c0[4], const float c1[4], const float c2[4], const float c3[4], int r, int g,
                      int b, int a);
  void AddQuad(const float c0[4], const float c1[4], const float c2[4], const float c3[4], int r, int g, int b,
               int a);
  void AddQuadVec3(const float c0[3], const float c1[3], const float c2[3], const float c3[3], int r, int g, int b,
                   int a);

 protected:
  // Too few vertices for one primitive draw nothing.
  bool AcceptCount(uint32_t type, int count) override;
  void BeginDraw() override;
};

class CSprite2D {
 public:
  CSprite2D() : m_Vertices(5) {}
  void Begin(CTexture* texture, bool wrap);
  // No texture; stage 0 takes colour and alpha from the diffuse colour.
  void BeginColored();
  // One corner (x, y, z, colour, u, 1 - v); each pair is one rectangle.
  void AddPoint(float u, float v, float x, float y, float z, int r, int g, int b, int a);
  void AddColoredPoint(float x, float y, float z, int r, int g, int b, int a);
  // Corner a and (b.x, b.y, a.z).
  void AddColoredRect(const float a[3], const float b[3], int r, int g, int blue, int alpha);
  // Corner a samples the texture's top-left, b its bottom-right.
  void AddRect(const float a[3], const float b[3], int r, int g, int blue, int alpha);
  // One fan of two triangles per pair; fatal "Not enough sprite points:%d" for an
  // odd or zero count.
  void Draw();

  const CPrimitiveVertexArray& GetVertices() const { return m_Vertices; }

 private:
  CPrimitiveTexture m_Texture;
  CPrimitiveVertexArray m_Vertices;
};

extern CTriangle2D g_Triangle2D;
extern CTriangle3D g_Triangle3D;
extern CSprite2D g_Sprite2D;
