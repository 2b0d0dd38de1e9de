// CNameTable: the case-insensitive, string-keyed table of the game-mode registry and
// the executor factories. Keys are folded to upper case (ASCII letters only, other
// bytes kept), chained per bucket and kept in insertion order; the table does not
// own the values. Duplicate names are allowed and Find returns the oldest.
#pragma once
#include "Ostrel_src/CNameHash.h"

template <class T>
class CNameTable : public CNameHash<T> {
 public:
  using Entry = typename CNameHash<T>::Entry;

  explicit CNameTable(unsigned bucketCount) : CNameHash<T>(bucketCount) {}

  // Appends an entry at the end of its bucket chain and of the insertion order.
  Entry* Insert(const char* name, T* value) { return this->Add(name, value); }

  // Deletes every entry (never the values).
  void Clear() {
    while (Entry* e = this->GetNext(nullptr))
      this->RemoveEntry(e);
  }
};
