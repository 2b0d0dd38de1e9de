// Particle and trail-point pools and the particle trail.
#include "Sparvelle/CParticlePool.h"

namespace {

// Links storage[0..n) into a free list through the next links.
template <class T>
T* ChainFree(T* storage, int n) {
  // The last item keeps the null link of its member initialiser, which ends the list.
  for (int i = 0; i + 1 < n; ++i)
    storage[i].m_pNext = &storage[i + 1];
  return n > 0 ? &storage[0] : nullptr;
}

// Pushes at the live head, so a live list runs from newest to oldest; Fade and GetLiveTail rely on
// that order.
template <class T>
T* TakeFree(T*& freeHead, T*& liveHead) {
  T* item = freeHead;
  if (!item)
    return nullptr;
  freeHead = item->m_pNext;
  item->m_pPrev = nullptr;
  item->m_pNext = liveHead;
  if (liveHead)
    liveHead->m_pPrev = item;
  liveHead = item;
  return item;
}

// The item must be on this live list: one without a predecessor is taken to be the live head. It
// is passed by value, so FreeAll can hand in the head itself while the head changes. Its next link
// is overwritten, so a walk must read that link before freeing.
template <class T>
void FreeLive(T* item, T*& freeHead, T*& liveHead) {
  if (item->m_pPrev)
    item->m_pPrev->m_pNext = item->m_pNext;
  else
    liveHead = item->m_pNext;
  if (item->m_pNext)
    item->m_pNext->m_pPrev = item->m_pPrev;
  item->m_pPrev = nullptr;
  item->m_pNext = freeHead;
  freeHead = item;
}

}  // namespace

CTrailPointPool::CTrailPointPool(int capacity)
    : m_iCapacity(capacity), m_pStorage(std::make_unique<CTrailPoint[]>(static_cast<size_t>(capacity))) {
  m_pFreeHead = ChainFree(m_pStorage.get(), capacity);
}

CTrailPoint* CTrailPointPool::Take() { return TakeFree(m_pFreeHead, m_pLiveHead); }

void CTrailPointPool::Free(CTrailPoint* point) { FreeLive(point, m_pFreeHead, m_pLiveHead); }

void CTrailPointPool::FreeAll() {
  while (m_pLiveHead)
    Free(m_pLiveHead);
}

CTrailPoint* CTrailPointPool::GetLiveTail() const {
  CTrailPoint* p = m_pLiveHead;
  while (p && p->m_pNext)
    p = p->m_pNext;
  return p;
}

void CParticleTrail::SetLength(int length) {
  // The old points die with their pool, so pointers to them must not be kept across this call.
  m_pPool.reset();
  m_iCount = 0;
  m_iLength = length;
  if (length > 0)
    m_pPool = std::make_unique<CTrailPointPool>(length);
}

void CParticleTrail::Reset() {
  if (m_pPool)
    m_pPool->FreeAll();
}

void CParticleTrail::Fade(float step) {
  if (m_iCount < 1 || !GetHead())
    return;
  CTrailPoint* oldest = nullptr;
  for (CTrailPoint* p = m_pPool->GetLiveHead(); p; p = p->m_pNext) {
    p->m_fLife -= step;
    if (p->m_fLife < 0)
      p->m_fLife = 0;
    oldest = p;
  }
  // The predecessor test keeps the last point even at life 0, so IsFarFromHead still has a point
  // to measure from. At most one point goes per call, and only after the loop, since freeing
  // rewires the links being walked.
  if (oldest->m_pPrev && oldest->m_fLife < 0.0001f) {
    m_pPool->Free(oldest);
    --m_iCount;
  }
}

void CParticleTrail::AddPoint(const QVec3& position) {
  if (!m_pPool)
    return;
  // The pool's capacity caps the trail: once full, new positions are ignored until a point is
  // freed.
  CTrailPoint* p = m_pPool->Take();
  if (!p)
    return;
  p->m_fLife = 1.0f;
  p->m_vCentre = position;
  ++m_iCount;
}

bool CParticleTrail::IsFarFromHead(const QVec3& position, float spacing) const {
  if (!m_pPool)
    return false;
  const CTrailPoint* head = m_pPool->GetLiveHead();
  if (!head)
    return true;
  QVec3 d = position - head->m_vCentre;
  // The spacing is compared with a squared distance, so a spacing of 4 is exceeded beyond 2 units.
  return Vec3LengthSq(&d) > spacing;
}

CParticlePool::CParticlePool(int capacity)
    : m_iCapacity(capacity), m_pStorage(std::make_unique<CParticle[]>(static_cast<size_t>(capacity))) {
  m_pFreeHead = ChainFree(m_pStorage.get(), capacity);
}

CParticle* CParticlePool::Take() { return TakeFree(m_pFreeHead, m_pLiveHead); }

void CParticlePool::Free(CParticle* particle) { FreeLive(particle, m_pFreeHead, m_pLiveHead); }
