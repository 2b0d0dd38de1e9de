// CNameHash: the name table of every engine cache and registry. Keys are folded to
// upper case (ASCII letters only), so lookups ignore letter case; entries are chained
// per bucket and also kept in insertion order so owners can release their objects
// oldest first. The table maps names to values it does not own; reference counts
// live in the cached objects. A table that holds more than four entries per bucket
// takes more buckets, so a lookup stays short however many names a resource list
// brings (with a fixed count, loading a list cost time in the square of its length).
#pragma once
#include <cstdint>
#include <string>

#include "game/GameServices.h"

template <class T>
class CNameHash {
 public:
  struct Entry {
    std::string name;  // upper-case copy of the key
    Entry* nextInBucket = nullptr;
    Entry* bucketTail = nullptr;  // meaningful on a bucket's head only
    Entry* previous = nullptr;    // insertion order
    Entry* next = nullptr;
    T* value = nullptr;
  };

  explicit CNameHash(unsigned bucketCount = 113)
      : m_uBucketCount(bucketCount ? bucketCount : 1), m_ppBuckets(new Entry*[m_uBucketCount]()) {}

  ~CNameHash() {
    for (unsigned b = 0; b < m_uBucketCount; ++b) {
      Entry* e = m_ppBuckets[b];
      while (e) {
        Entry* following = e->nextInBucket;
        delete e;
        e = following;
      }
    }
    delete[] m_ppBuckets;
  }
  CNameHash(const CNameHash&) = delete;
  CNameHash& operator=(const CNameHash&) = delete;

  // Bucket index of an already folded name.
  static unsigned Hash(const char* upperName, unsigned n) {
    uint32_t h = 0;
    for (const char* p = upperName; *p; ++p) {
      h = h * 32u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
      if (h > 0x3ffffdfu)
        h %= n;
    }
    return h < n ? h : h % n;
  }
  unsigned Hash(const char* upperName) const { return Hash(upperName, m_uBucketCount); }

  // Case-insensitive lookup; null for a null name or no match.
  Entry* Find(const char* name) {
    if (!name)
      return nullptr;
    std::string key = CopyUpper(name);
    m_iLastBucket = static_cast<int>(Hash(key.c_str()));
    for (Entry* e = m_ppBuckets[m_iLastBucket]; e; e = e->nextInBucket)
      if (e->name == key)
        return e;
    return nullptr;
  }

  T* FindValue(const char* name) {
    Entry* e = Find(name);
    return e ? e->value : nullptr;
  }

  // Appends without checking for an entry of the same name (owners look up first).
  Entry* Add(const char* name, T* value) {
    if (static_cast<unsigned>(m_iCount) >= kMaxPerBucket * m_uBucketCount)
      Grow(GetTableSize(m_iCount * static_cast<int>(kMaxPerBucket)));
    auto* e = new Entry;
    e->name = CopyUpper(name);
    e->value = value;
    unsigned b = Hash(e->name.c_str());
    Entry*& head = m_ppBuckets[b];
    if (!head) {
      head = e;
    } else {
      head->bucketTail->nextInBucket = e;
    }
    head->bucketTail = e;
    if (!m_pLast) {
      m_pFirst = e;
    } else {
      m_pLast->next = e;
      e->previous = m_pLast;
    }
    m_pLast = e;
    ++m_iCount;
    return e;
  }

  // Deletes the entry of that name (the oldest, when several share it); nothing when absent.
  void Remove(const char* name) {
    if (Entry* e = Find(name))
      RemoveEntry(e);
  }

  // Deletes one entry of this table, for owners that file several values under one name.
  void RemoveEntry(Entry* e) {
    Entry*& head = m_ppBuckets[Hash(e->name.c_str())];
    if (head == e) {
      head = e->nextInBucket;
      if (head)
        head->bucketTail = e->bucketTail;
    } else {
      Entry* before = head;
      while (before->nextInBucket != e)
        before = before->nextInBucket;
      before->nextInBucket = e->nextInBucket;
      if (head->bucketTail == e)
        head->bucketTail = before;
    }
    (e->previous ? e->previous->next : m_pFirst) = e->next;
    (e->next ? e->next->previous : m_pLast) = e->previous;
    delete e;
    --m_iCount;
  }

  // Deletes the entry of that name that holds this value, leaving other entries of
  // the same name alone; false when there is none. Owners that may file two objects
  // under one name release each through this, never through Remove.
  bool RemoveValue(const char* name, const T* value) {
    if (!name)
      return false;
    const std::string key = CopyUpper(name);
    for (Entry* e = m_ppBuckets[Hash(key.c_str())]; e; e = e->nextInBucket)
      if (e->value == value && e->name == key) {
        RemoveEntry(e);
        return true;
      }
    return false;
  }

  int GetCount() const { return m_iCount; }
  unsigned GetBucketCount() const { return m_uBucketCount; }
  // The oldest entry when given null, else the next newer one.
  Entry* GetNext(Entry* e) const { return e ? e->next : m_pFirst; }
  Entry* GetLast() const { return m_pLast; }

  // A prime near 1.14 times the expected entries.
  static unsigned GetTableSize(int expected) {
    unsigned r = static_cast<unsigned>(expected * 1.14) + 1;
    if (r % 2 == 0)
      ++r;
    for (;;) {
      bool divisible = false;
      for (unsigned d = 3; d <= r / 2; d += 2)
        if (r % d == 0) {
          divisible = true;
          break;
        }
      if (!divisible)
        return r;
      r += 2;
    }
  }

 private:
  static constexpr unsigned kMaxPerBucket = 4;

  // Spreads every entry over `bucketCount` buckets, in insertion order, so entries
  // of one name keep their order in their bucket (the oldest is found first).
  void Grow(unsigned bucketCount) {
    delete[] m_ppBuckets;
    m_uBucketCount = bucketCount;
    m_ppBuckets = new Entry*[m_uBucketCount]();
    for (Entry* e = m_pFirst; e; e = e->next) {
      e->nextInBucket = nullptr;
      e->bucketTail = nullptr;
      Entry*& head = m_ppBuckets[Hash(e->name.c_str())];
      if (!head)
        head = e;
      else
        head->bucketTail->nextInBucket = e;
      head->bucketTail = e;
    }
  }

  unsigned m_uBucketCount;
  int m_iCount = 0;
  Entry** m_ppBuckets;
  Entry* m_pFirst = nullptr;
  Entry* m_pLast = nullptr;
  int m_iLastBucket = 0;
};
