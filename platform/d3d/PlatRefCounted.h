// Reference counting of the device layer's objects (the Direct3D object, devices
// and their resources): the count starts at 1 and the last Release destroys the
// object. Any thread.
#pragma once
#include <atomic>

class CPlatRefCounted {
 public:
  unsigned long AddRef() { return ++m_uRefs; }
  // Returns the new count; the object is gone when it is 0.
  unsigned long Release() {
    unsigned long refs = --m_uRefs;
    if (refs == 0)
      Destroy();
    return refs;
  }

 protected:
  CPlatRefCounted() = default;
  virtual ~CPlatRefCounted() = default;
  CPlatRefCounted(const CPlatRefCounted&) = delete;
  CPlatRefCounted& operator=(const CPlatRefCounted&) = delete;
  // The count reached 0: deletes the object, and whatever else must go with it.
  virtual void Destroy() { delete this; }

 private:
  std::atomic<unsigned long> m_uRefs{1};
};
