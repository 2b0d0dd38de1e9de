// The ring of animation event ids.
#include "Ostrel_src/CAnimEventQueue.h"

namespace {
constexpr int kRing = static_cast<int>(sizeof(SAnimEventQueue::aEvents) / sizeof(int));
}

void AnimEventPush(SAnimEventQueue* q, int id) {
  // A full ring drops its oldest id to make room.
  if (q->iCount == kRing) {
    q->iRead = (q->iRead + 1) % kRing;
    --q->iCount;
  }
  q->aEvents[q->iWrite] = id;
  ++q->iCount;
  q->iWrite = (q->iWrite + 1) % kRing;
}

int AnimEventPop(SAnimEventQueue* q) {
  // An empty queue gives 0, so a pushed id of 0 looks the same to the caller.
  if (q->iCount == 0)
    return 0;
  int id = q->aEvents[q->iRead];
  --q->iCount;
  q->iRead = (q->iRead + 1) % kRing;
  return id;
}
