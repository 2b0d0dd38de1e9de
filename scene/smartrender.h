// The smart renderer: the per-frame draw queue of 3D render objects. Game modes
// push the objects that passed their visibility tests, compute every object's
// squared distance from the eye and its sort key, sort (opaque before translucent,
// far before near) and draw, switching renderer state objects (CRenderer) only
// between runs of different renderer indexes. The queue does not own the objects:
// they must live from Push until Reset.
//
// Each frame: Push..., ComputeKeys(eye), Sort(), Draw(nullptr), Reset().
// The queue never shrinks, so a frame allocates nothing once it has room for the
// largest scene. Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"

class CBaseRenderObj;

// A renderer state object: Begin and End bracket every run of objects that share
// its index.
class CRenderer {
 public:
  explicit CRenderer(int index) : m_iIndex(index) {}
  virtual ~CRenderer() = default;
  virtual void Begin() = 0;
  virtual void End() = 0;
  virtual int GetIndex() { return m_iIndex; }

  int m_iIndex;
};

// The renderer of every CObj (index 1); Begin and End do nothing.
class CRendererBase : public CRenderer {
 public:
  CRendererBase() : CRenderer(1) {}
  void Begin() override {}
  void End() override {}
};

// The queue storage: pointers grown by a fixed step, never shrunk.
struct SRenderQueue {
  explicit SRenderQueue(int growStep) : iGrowStep(growStep) {}
  ~SRenderQueue() { Free(); }
  SRenderQueue(const SRenderQueue&) = delete;
  SRenderQueue& operator=(const SRenderQueue&) = delete;

  void Push(CBaseRenderObj* object);
  // Sets the count, growing the storage to count + grow step when it reaches the capacity.
  void SetCount(int count);
  void Reserve(int capacity);
  void Free();
  void Clear() { Free(); }

  int iGrowStep;
  int iCapacity = 0;
  int iCount = 0;
  CBaseRenderObj** ppItems = nullptr;
};

// Entries of the default renderer table (entry 0 is empty, entry 1 the CRendererBase).
constexpr int DEFAULT_RENDERER_COUNT = 2;

class CSmartRenderer {
 public:
  // Grow step 5, empty; the default table's entry 0 is emptied and entry 1 gets a new
  // CRendererBase.
  CSmartRenderer();
  virtual ~CSmartRenderer();
  CSmartRenderer(const CSmartRenderer&) = delete;
  CSmartRenderer& operator=(const CSmartRenderer&) = delete;

  // The shared instance, made on first use and kept until the process ends.
  static CSmartRenderer* GetInstance();

  virtual void Push(CBaseRenderObj* object);
  // Stores every queued object's squared distance from `eye` and its sort key; the
  // key range runs from min(1, nearest) to max(0, farthest). `unused` is ignored.
  virtual void ComputeKeys(const QVec3& eye, const void* unused = nullptr);
  // Descending key order. Objects with equal keys keep no defined order.
  virtual void Sort();
  // Draws the queue in order through `table` of `count` entries (the default table
  // when null), Begin and End around each run of one renderer index. An object's
  // index outside the table or naming an empty entry is fatal "Renderer [%d] is
  // NULL!". The queue stays filled. Returns 1.
  virtual int Draw(CRenderer** table, int count = DEFAULT_RENDERER_COUNT);
  // Count 0; storage for one grow step is made when there was none.
  virtual void Reset();

  int GetCount() const { return m_queue.iCount; }
  int GetCapacity() const { return m_queue.iCapacity; }
  CBaseRenderObj* GetItem(int i) const { return m_queue.ppItems[i]; }
  // The storage, for callers that draw a sorted queue themselves.
  SRenderQueue& GetQueue() { return m_queue; }

 private:
  SRenderQueue m_queue{5};
};

// The default renderer table.
extern CRenderer* g_apDefaultRenderers[DEFAULT_RENDERER_COUNT];
// The order Sort uses: true when a's key is greater than b's.
bool RenderObjKeyGreater(const CBaseRenderObj* a, const CBaseRenderObj* b);
