// The two railway signals of the kitten game, one per loop of the figure-eight:
// a post with a red and a green light each. The rail centre sets the two flags from
// its angle, the mode reads them, and the set draws each post with the one light
// that is on. The models come from "Kitten\Config\res_semaphore.xml"; without that
// list nothing is drawn but the flags still work. Main thread only.
#pragma once
#include "scene/staticobj.h"

class CLightPair;
class CQWCamera;

// One part of a signal: a post drawn opaque with depth writes, or a light drawn
// with its texture's alpha and without depth writes.
class CSemaphoreObj : public CStaticObj {
 public:
  explicit CSemaphoreObj(const char* modelName) : CStaticObj("Semaphore", modelName) {}
  ~CSemaphoreObj() override = default;
  void Render(CRenderer*) override { DrawSemaphore(); }
  virtual void DrawSemaphore() { Draw(m_bAlpha, !m_bAlpha); }

  bool m_bAlpha = true;
};

class CSemaphores {
 public:
  static constexpr const char* RESOURCE_LIST = "Kitten\\Config\\res_semaphore.xml";
  enum { LEFT, LEFT_RED, LEFT_GREEN, RIGHT, RIGHT_RED, RIGHT_GREEN, PART_COUNT };
  static const char* const PART_NAMES[PART_COUNT];

  CSemaphores() = default;
  ~CSemaphores() { Unload(); }
  CSemaphores(const CSemaphores&) = delete;
  CSemaphores& operator=(const CSemaphores&) = delete;

  // Drops a previous load, loads the list and makes the six parts; false (and
  // nothing kept) without the list or when a part's model is missing.
  bool Load();
  void Unload();

  void SetLeftGreen(unsigned green) { m_bLeftGreen = green; }
  void SetRightGreen(unsigned green) { m_bRightGreen = green; }
  unsigned IsLeftGreen() const { return m_bLeftGreen; }
  unsigned IsRightGreen() const { return m_bRightGreen; }

  // Every part gets the camera's view-projection and the pair's lights; the lights
  // get a full ambient, so they look lit from inside.
  void ApplyLights(CQWCamera* camera, const CLightPair& lights);
  void Update(float) {}
  // Each post with its one light that is on; nothing unloaded or without a camera.
  void Render(CQWCamera* camera);

  bool IsLoaded() const { return m_bLoaded; }
  CSemaphoreObj* GetPart(int part) const { return m_apParts[part]; }

 private:
  unsigned m_bLeftGreen = 0;
  unsigned m_bRightGreen = 0;
  bool m_bLoaded = false;
  CSemaphoreObj* m_apParts[PART_COUNT] = {};
};
