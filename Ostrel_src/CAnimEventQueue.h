// Operations of the animation-event queue (g_pAnimEventQueue, created at start-up):
// keyframed animators push the ids of the event keys a track passes, and the model
// instance pops them right after, handing them to the instance's event handler.
// Main thread only.
#pragma once
#include "Ostrel_src/Ostrel.h"

// Stores the id at the write index. When the ring is already full the oldest id is
// dropped, so the newest 256 ids are kept and the count never passes 256.
void AnimEventPush(SAnimEventQueue* queue, int id);
// Takes the oldest id; 0 (and no change) when the queue is empty.
int AnimEventPop(SAnimEventQueue* queue);
inline bool AnimEventIsEmpty(const SAnimEventQueue* queue) { return queue->iCount == 0; }
inline void AnimEventClear(SAnimEventQueue* queue) { queue->iWrite = queue->iRead = queue->iCount = 0; }
