// The ring of animation event ids.
#include "Ostrel_src/CAnimEventQueue.h"

CAnimEventQueue* g_pAnimEventQueue = nullptr;

void CAnimEventQueue::Push(int id) {
  if (m_iCount == SIZE) {
    m_iRead = (m_iRead + 1) % SIZE;
    --m_iCount;
  }
  m_aiIds[m_iWrite] = id;
  ++m_iCount;
  m_iWrite = (m_iWrite + 1) % SIZE;
}

int CAnimEventQueue::Pop() {
  if (m_iCount == 0)
    return 0;
  int id = m_aiIds[m_iRead];
  --m_iCount;
  m_iRead = (m_iRead + 1) % SIZE;
  return id;
}

void CreateAnimEventQueue() {
  if (!g_pAnimEventQueue)
    g_pAnimEventQueue = new CAnimEventQueue();
}
