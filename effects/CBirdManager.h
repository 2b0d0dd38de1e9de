// Ambient birds: small animated billboards that cross the sky. CBirdManager keeps a
// fixed pool of 30 random birds, which now and then fly a straight chord high above
// the camera, and 30 path birds, which follow the spline paths a level lays out
// with dummy groups whose "Loader" is "path". Every bird is a camera-facing quad
// showing one frame of a sprite-sheet row, mirrored by the way it crosses the view.
//
// The owning mode offers the level's dummy groups (AddPath), calls Update with the
// frame time and the camera position, SetViewProj with its matrix and AddToRenderer
// with its smart renderer each frame. Main thread only.
#pragma once
#include <vector>

#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"
#include "scene/dummypath.h"
#include "scene/obj.h"

class CSmartRenderer;
class CTexture;

// Where a bird's animation lives on its sheet.
struct SBirdSheet {
  int rows;
  int columns;
  int row;
  int frames;
};

class CBirdFx : public CBaseRenderObj {
 public:
  struct SVertex {
    float position[4];  // x, y, z, w = 1
    float u, v;
  };
  static constexpr float kFrameTime = 0.06f;

  CBirdFx() : CBaseRenderObj(1) {}
  ~CBirdFx() override = default;
  CBirdFx(const CBirdFx&) = delete;
  CBirdFx& operator=(const CBirdFx&) = delete;

  // The translucent band of the draw order.
  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  float GetDistanceSq(const QVec3& eye) override;
  void Render(CRenderer* renderer) override { Draw(); }

  // Frame timer down by dt; at 0 or below the next frame shows for 0.06 s.
  virtual void AdvanceFrame(float dt);
  // Animates and rebuilds the quad facing the eye from the current position.
  virtual void Update(float dt, const QVec3& eye);
  // Sends the matrix to the vertex shader at once; the smart renderer draws later.
  virtual void SetViewProj(const QMatrix& matrix);
  // Alpha blended, depth tested without writes, one strip of four vertices.
  virtual void Draw();
  virtual bool IsFlying() const = 0;

  // Position, previous position, frame and timer to 0; the sheet's steps.
  void Start(CTexture* texture, const SBirdSheet& sheet, float size);

  const QVec3& GetPosition() const { return m_vPosition; }
  int GetFrame() const { return m_iFrame; }
  float GetSize() const { return m_fSize; }
  CTexture* GetTexture() const { return m_pTexture; }
  const SVertex& GetVertex(int i) const { return m_aVertices[i]; }
  // Whether the last Update saw the bird moving leftwards (the picture as drawn);
  // otherwise it is mirrored.
  bool MovedLeftwards() const { return m_bLeftwards; }

 protected:
  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vPrevious{0, 0, 0};
  float m_fFrameTimer = 0;
  int m_iFrame = 0;
  CTexture* m_pTexture = nullptr;
  float m_fUStep = 0;
  float m_fVStep = 0;
  int m_iRow = 0;
  int m_iFrameCount = 0;
  float m_fSize = 0;
  bool m_bLeftwards = true;
  SVertex m_aVertices[4] = {};
};

// A bird that flies a straight line from a start to an end point at 472.44 units/s.
class CRandomBird : public CBirdFx {
 public:
  static constexpr float kSpeed = 472.44f;
  static constexpr float kSize = 32;

  void Start(CTexture* texture, const SBirdSheet& sheet, const QVec3& start, const QVec3& end);
  void Update(float dt, const QVec3& eye) override;
  bool IsFlying() const override { return m_fElapsed < m_fDuration; }

  float GetDuration() const { return m_fDuration; }
  const QVec3& GetStart() const { return m_vStart; }
  const QVec3& GetEnd() const { return m_vEnd; }

 private:
  float m_fElapsed = 0;
  float m_fDuration = 0;
  QVec3 m_vStart{0, 0, 0};
  QVec3 m_vEnd{0, 0, 0};
};

class CBirdPath;

// A bird that follows a bird path once, at 196.85 units/s.
class CTrolleyBird : public CBirdFx {
 public:
  static constexpr float kSpeed = 196.85f;

  void Start(CTexture* texture, const SBirdSheet& sheet, const CBirdPath* path, float size);
  void Update(float dt, const QVec3& eye) override;
  bool IsFlying() const override { return m_fElapsed < m_fDuration; }

  float GetDuration() const { return m_fDuration; }
  const CBirdPath* GetPath() const { return m_pPath; }

 private:
  float m_fElapsed = 0;
  float m_fDuration = 0;
  const CBirdPath* m_pPath = nullptr;
};

// A spline path through a dummy group, with the look of the birds launched on it.
class CBirdPath : public CDummyPath {
 public:
  CBirdPath() = default;
  ~CBirdPath() override = default;

  // The spline (see CDummyPath), then the settings of the members whose "Loader" is
  // "path" (the last one wins): "texture" ("birds"), "row" (0), "rows" (4),
  // "columns" (4), "count" (3) and "size" (40); the launch interval is the time a
  // bird needs for 1 / (count + 1) of the path. False when the spline is refused.
  // A texture that is not in the Texture group is fatal "Texture %s not found"; columns
  // below 1 or a count below 0 (or beyond kMaxLevelEffectRecords) are fatal, naming
  // the level file.
  bool CreateFromDummies(const std::vector<CSceneDummy*>& dummies) override;
  bool Load(const std::vector<CSceneDummy*>& dummies) { return CreateFromDummies(dummies); }

  // Counts the launch timer down; at 0 or below starts the bird on this path and
  // waits the launch interval plus up to one second.
  bool TryLaunch(float dt, CTrolleyBird* bird);

  float GetLaunchInterval() const { return m_fLaunchInterval; }
  float GetLaunchTimer() const { return m_fLaunchTimer; }
  float GetSize() const { return m_fSize; }
  int GetCount() const { return m_iCount; }
  int GetRow() const { return m_iRow; }
  int GetRows() const { return m_iRows; }
  int GetColumns() const { return m_iColumns; }
  CTexture* GetTexture() const { return m_pTexture; }

 private:
  float m_fLaunchTimer = 0;
  float m_fLaunchInterval = 0;
  float m_fSize = 40;
  CTexture* m_pTexture = nullptr;
  int m_iRow = 0;
  int m_iRows = 4;
  int m_iColumns = 4;
  int m_iCount = 3;
};

class CBirdManager {
 public:
  static constexpr int kPoolSize = 30;
  static constexpr float kSpawnTime = 3;

  // The 60 birds, none flying.
  CBirdManager();
  ~CBirdManager();
  CBirdManager(const CBirdManager&) = delete;
  CBirdManager& operator=(const CBirdManager&) = delete;

  // A bird path from the group, kept when it loads.
  bool AddPath(CDummyGroup* group);
  // Spawns and launches, moves every flying bird, then frees the finished ones. The
  // random birds' sheet "birds" is looked up when one starts (fatal when missing).
  void Update(float dt, const QVec3& camera);
  void SetViewProj(const QMatrix& matrix);
  // Pushes every flying random bird, then every flying path bird.
  void AddToRenderer(CSmartRenderer* renderer);

  void SpawnRandomBird(float dt, const QVec3& camera);
  void SpawnPathBirds(float dt);
  void RemoveFinished();

  int GetRandomCount() const { return m_iRandomFlying; }
  int GetPathBirdCount() const { return m_iPathFlying; }
  CRandomBird* GetRandomBird(int i) const { return m_apRandom[i]; }
  CTrolleyBird* GetPathBird(int i) const { return m_apPath[i]; }
  float GetSpawnTimer() const { return m_fSpawnTimer; }
  const std::vector<CBirdPath*>& GetPaths() const { return m_paths; }

 private:
  CRandomBird* m_apRandom[kPoolSize];
  CTrolleyBird* m_apPath[kPoolSize];
  int m_iRandomFlying = 0;
  int m_iPathFlying = 0;
  float m_fSpawnTimer = 0;
  std::vector<CBirdPath*> m_paths;  // owned
};
