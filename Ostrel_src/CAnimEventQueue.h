// The animation-event queue: a ring of 256 event ids that keyframed animators fill
// while a track is applied and that the model instance drains right after, handing
// the ids to the instance's event handler. Created once at start-up and never
// destroyed. Main thread only.
#pragma once

class CAnimEventQueue {
 public:
  static constexpr int SIZE = 256;

  // Stores the id at the write index. When the ring is already full the oldest id
  // is dropped, so the newest 256 ids are kept and the count never passes 256.
  void Push(int id);
  // Takes the oldest id; 0 (and no change) when the queue is empty.
  int Pop();
  bool IsEmpty() const { return m_iCount == 0; }
  int GetCount() const { return m_iCount; }
  void Clear() { m_iWrite = m_iRead = m_iCount = 0; }

 private:
  int m_aiIds[SIZE] = {};
  int m_iWrite = 0;
  int m_iRead = 0;
  int m_iCount = 0;
};

extern CAnimEventQueue* g_pAnimEventQueue;

// Creates the queue (all indices 0) unless it already exists.
void CreateAnimEventQueue();
