// The five object lists of a game mode and the operations over them: the scene's
// objects, the ones handed in but not yet added, the ones handed out but not yet
// removed, the ones drawn, and the dummies. The lists hold pointers and never delete
// an object: whoever created it deletes it (as a rule the mode, in its Unload).
// Everything a list operation needs to know of an object comes from the Reader:
//   static const char* GetName(const T*);
//   static const char* GetInstanceName(const T*);
//   static bool IsRendered(const T*);  // drawn at all
// New entries go to the front, so each list holds its objects newest first.
#pragma once
#include <cstring>

#include "Ostrel_src/CObjectList.h"

template <class T, class Reader>
class CModeObjectLists {
 public:
  using Predicate = bool (*)(T*);

  // The first object of the scene for which the predicate holds, or null.
  T* Find(Predicate predicate) const {
    for (auto* n = m_All.GetNext(nullptr); n; n = n->next)
      if (predicate(n->item))
        return n->item;
    return nullptr;
  }
  // Exact, case-sensitive name match.
  T* FindByName(const char* name) const {
    for (auto* n = m_All.GetNext(nullptr); n; n = n->next)
      if (std::strcmp(Reader::GetName(n->item), name) == 0)
        return n->item;
    return nullptr;
  }
  T* FindByInstanceName(const char* name) const {
    for (auto* n = m_All.GetNext(nullptr); n; n = n->next)
      if (std::strcmp(Reader::GetInstanceName(n->item), name) == 0)
        return n->item;
    return nullptr;
  }
  void Collect(CObjectList<T>& out, Predicate predicate) const {
    for (auto* n = m_All.GetNext(nullptr); n; n = n->next)
      if (predicate(n->item))
        out.PushFront(n->item);
  }
  void CollectByName(CObjectList<T>& out, const char* name) const {
    for (auto* n = m_All.GetNext(nullptr); n; n = n->next)
      if (std::strcmp(Reader::GetName(n->item), name) == 0)
        out.PushFront(n->item);
  }

  void Add(T* object) { m_PendingAdd.PushFront(object); }
  void Remove(T* object) { m_PendingRemove.PushFront(object); }
  // Every object of that name, or only the first one found, leaves at the next Commit.
  void RemoveByName(const char* name, bool all) {
    if (all) {
      CollectByName(m_PendingRemove, name);
    } else if (T* object = FindByName(name)) {
      m_PendingRemove.PushFront(object);
    }
  }

  // Removals first, then additions: an object added and removed before the same
  // Commit ends up in the scene.
  void Commit() {
    while (auto* n = m_PendingRemove.GetHead()) {
      T* object = n->item;
      m_All.Remove(object);
      m_Dummies.Remove(object);
      m_Render.Remove(object);
      m_PendingRemove.PopFront();
    }
    while (auto* n = m_PendingAdd.GetHead()) {
      T* object = n->item;
      m_All.PushFront(object);
      if (std::strcmp(Reader::GetName(object), "dummy") == 0)
        m_Dummies.PushFront(object);
      if (Reader::IsRendered(object))
        m_Render.PushFront(object);
      m_PendingAdd.PopFront();
    }
  }

  void RemoveAll() {
    for (auto* n = m_All.GetNext(nullptr); n; n = n->next)
      Remove(n->item);
    Commit();
  }

  const CObjectList<T>& GetAll() const { return m_All; }
  const CObjectList<T>& GetPendingAdd() const { return m_PendingAdd; }
  const CObjectList<T>& GetPendingRemove() const { return m_PendingRemove; }
  const CObjectList<T>& GetRenderList() const { return m_Render; }
  const CObjectList<T>& GetDummies() const { return m_Dummies; }

 private:
  CObjectList<T> m_All;
  CObjectList<T> m_PendingAdd;
  CObjectList<T> m_PendingRemove;
  CObjectList<T> m_Render;
  CObjectList<T> m_Dummies;
};
