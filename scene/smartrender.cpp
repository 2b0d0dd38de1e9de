// The smart renderer: queue storage, keys, the sort and the grouped draw.
#include "scene/smartrender.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Ostrel_src/Ostrel_Error.h"
#include "scene/obj.h"

// Holds one frame's render objects as a growing array of borrowed pointers and draws them in key
// order. ComputeKeys stores a distance and a key in each queued object, Sort reads only those
// keys, and Draw walks the array as it stands, so the calls must come in that order. The default
// renderer table is shared by all instances.
CRenderer* g_apDefaultRenderers[DEFAULT_RENDERER_COUNT] = {nullptr, nullptr};

namespace {
const char kSmartrenderFile[] = ".\\smartrender";
}  // namespace

void SRenderQueue::Reserve(int capacity) {
  // With a null ppItems realloc acts as malloc, so the first growth needs no case of its own;
  // later ones keep the queued pointers.
  void* grown = std::realloc(ppItems, sizeof(CBaseRenderObj*) * static_cast<size_t>(capacity));
  if (!grown)
    OSTREL_FATAL_AT(kSmartrenderFile, __LINE__, "Failed to get mem");
  ppItems = static_cast<CBaseRenderObj**>(grown);
  iCapacity = capacity;
}

void SRenderQueue::Push(CBaseRenderObj* object) {
  if (iCount >= iCapacity)
    Reserve(iCapacity + iGrowStep);
  ppItems[iCount++] = object;
}

void SRenderQueue::SetCount(int count) {
  // Grows already at equality: with capacity 5 and step 5, SetCount(5) reserves 10. Slots gained
  // this way are uninitialised until the caller fills them.
  if (count >= iCapacity)
    Reserve(count + iGrowStep);
  iCount = count;
}

void SRenderQueue::Free() {
  std::free(ppItems);
  ppItems = nullptr;
  iCapacity = 0;
  iCount = 0;
}

// The comparison must stay strict, since std::sort has undefined behaviour if two equal keys each
// come before the other.
bool RenderObjKeyGreater(const CBaseRenderObj* a, const CBaseRenderObj* b) { return a->m_iSortKey > b->m_iSortKey; }

CSmartRenderer::CSmartRenderer() {
  // Every instance draws through the table as it is at draw time, so the entry
  // replaced here is no longer used by anyone.
  static std::unique_ptr<CRendererBase> base;
  // The assignment destroys the previous renderer, so entry 1 must be refilled before anything
  // draws.
  base = std::make_unique<CRendererBase>();
  g_apDefaultRenderers[0] = nullptr;
  g_apDefaultRenderers[1] = base.get();
}

CSmartRenderer::~CSmartRenderer() = default;

CSmartRenderer* CSmartRenderer::GetInstance() {
  static CSmartRenderer* instance = new CSmartRenderer;
  return instance;
}

void CSmartRenderer::Push(CBaseRenderObj* object) { m_queue.Push(object); }

void CSmartRenderer::ComputeKeys(const QVec3& eye, const void*) {
  // Distances 4 and 9 give the range 1 to 9. Keys need the finished range, hence the second loop.
  float minimum = 1, maximum = 0;
  for (int i = 0; i < m_queue.iCount; ++i) {
    CBaseRenderObj* o = m_queue.ppItems[i];
    const float d = o->GetDistanceSq(eye);
    o->m_fDistanceSq = d;
    minimum = std::min(minimum, d);
    maximum = std::max(maximum, d);
  }
  for (int i = 0; i < m_queue.iCount; ++i) {
    CBaseRenderObj* o = m_queue.ppItems[i];
    o->m_iSortKey = o->GetSortKey(o->m_fDistanceSq, minimum, maximum);
  }
}

void CSmartRenderer::Sort() {
  if (m_queue.iCount > 1)
    std::sort(m_queue.ppItems, m_queue.ppItems + m_queue.iCount, RenderObjKeyGreater);
}

int CSmartRenderer::Draw(CRenderer** table, int count) {
  if (!table) {
    table = g_apDefaultRenderers;
    count = DEFAULT_RENDERER_COUNT;
  }
  CRenderer* current = nullptr;
  for (int i = 0; i < m_queue.iCount; ++i) {
    CBaseRenderObj* o = m_queue.ppItems[i];
    const int index = o->GetRendererIndex();
    if (!current || current->GetIndex() != index) {
      if (current)
        current->End();
      // The bounds test comes first so that a bad index never reads outside the table.
      current = index >= 0 && index < count ? table[index] : nullptr;
      if (!current)
        OSTREL_FATAL_AT(kSmartrenderFile, 204, "Renderer [%d] is NULL!", index);
      current->Begin();
    }
    o->Render(current);
  }
  // The loop ends a run only when another begins, so the last one is closed here; current is null
  // for an empty queue.
  if (current)
    current->End();
  return 1;
}

void CSmartRenderer::Reset() {
  m_queue.iCount = 0;
  if (m_queue.iCapacity == 0)
    m_queue.Reserve(m_queue.iGrowStep);
}
