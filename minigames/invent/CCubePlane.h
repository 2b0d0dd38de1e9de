// The faces of the invention game's cubes. Every cube is drawn as six CCubePlane
// quads, each a render object that the cube board sorts far to near; a face keeps
// its world corners (rebuilt every frame), its outward normal and whether it looks
// at the camera, and is drawn as three layers of the texture "in_wave": a fixed one
// that shows only a small corner of the texture and two that swirl slowly. The tint
// tells target cubes, construction cubes, the cursor cube and the cursor face apart.
// CCubeBatch is the one triangle batch the board draws every face into.
// Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"
#include "scene/obj.h"

class CGPTri3D;
class CSmartRenderer;
class CTexRes;
class CTexture;

class CCubePlane : public CBaseRenderObj {
 public:
  enum { KIND_TARGET = 0, KIND_BUILT = 1, KIND_CURSOR_CUBE = 2, KIND_CURSOR_FACE = 3 };

  // Sort key -1, the fixed layer's window (0, 0, 0.0468, 0.0468), alpha 128, not
  // front-facing, normal (0, 0, 1); the texture resource of that name from the
  // Texture group (null without one).
  CCubePlane(const char* textureName, int colorKind);
  ~CCubePlane() override = default;

  void SetColorKind(int kind) { m_iColorKind = kind; }
  int GetColorKind() const { return m_iColorKind; }
  // Corner 0..3 and its alpha; the face's alpha becomes that alpha. Above 3 ignored.
  void SetCorner(int index, const QVec3& position, uint8_t alpha);
  const QVec3& GetCorner(int index) const { return m_avCorners[index]; }
  uint8_t GetAlpha() const { return m_byAlpha; }
  // Outward normal from the corners; front-facing when the normal does not point
  // away from the camera (edge-on counts as facing it).
  void UpdateNormal(const QVec3& cameraPosition);
  // The midpoint of corners 0 and 2.
  QVec3 GetCentre() const;
  // Half the sum of the corners this face shares exactly with the other face.
  QVec3 GetSharedEdgeMidpoint(const CCubePlane& other) const;
  bool IsFrontFacing() const { return m_bFrontFacing; }
  const QVec3& GetNormal() const { return m_vNormal; }

  // Farther faces get larger keys: (distance - minimum) / (maximum - minimum) x 999 + 1000.
  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  float GetDistanceSq(const QVec3& point) override;
  // Drawing on its own through the immediate 3D batch (the board uses CCubeBatch).
  void Render(CRenderer* renderer) override;
  // The two triangles of layer 0 (fixed), 1 or 2 (the swirls).
  virtual void DrawToBatch(CGPTri3D* batch, int layer);
  // Layers 2, 1, 0.
  void DrawAllLayers(CGPTri3D* batch);
  // Texture coordinates of corner 0..3 in layer 0..2, as handed to a batch.
  void GetLayerUV(int layer, int corner, float* u, float* v) const;
  // The tint of a colour kind (0..128 scale).
  static void GetTint(int kind, int* r, int* g, int* b);

  CTexRes* m_pTexture;
  float m_fU = 0, m_fV = 0;
  float m_fDU = 0.0468f, m_fDV = 0.0468f;
  int m_iColorKind;
  QVec3 m_avCorners[4];
  uint8_t m_abyCornerAlpha[4] = {128, 128, 128, 128};
  uint8_t m_byAlpha = 128;
  bool m_bFrontFacing = false;
  QVec3 m_vNormal{0, 0, 1};
};

// The swirl of the two moving layers, shared by every face.
void UpdateWaveUV(float delta);
// Back to phase 0 (a new game, and tests).
void ResetWaveUV();
// Corner 0..3 of swirl set 1 or 2.
void GetWaveUV(int set, int corner, float* u, float* v);

// The board's batch: one triangle list of at most 5616 vertices, which is the 312
// faces (18 vertices each) of two 26-cube shapes.
class CCubeBatch {
 public:
  static constexpr int MAX_VERTICES = 5616;
  CCubeBatch();
  ~CCubeBatch();
  CCubeBatch(const CCubeBatch&) = delete;
  CCubeBatch& operator=(const CCubeBatch&) = delete;

  // Every CCubePlane of the queue, in queue order, under the view-projection with
  // the texture; nothing for an empty queue. Render states are the caller's.
  void Draw(CSmartRenderer* queue, CTexture* texture, const QMatrix& viewProjection);
  // Vertices added at the last Draw.
  int GetVertexCount() const;

 private:
  CGPTri3D* m_pBatch;
};
