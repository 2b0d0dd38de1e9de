// CObjectList: the engine's singly linked list of pointers. The list owns its nodes,
// never the items: owners delete their items themselves. Main thread only.
#pragma once

template <class T>
class CObjectList {
 public:
  struct Node {
    Node* next;
    T* item;
  };

  CObjectList() = default;
  ~CObjectList() { Clear(); }
  CObjectList(const CObjectList&) = delete;
  CObjectList& operator=(const CObjectList&) = delete;

  // The head when given null, else the node's successor.
  Node* GetNext(Node* node) const { return node ? node->next : m_pHead; }

  // A new node at the head; returns the new count.
  int PushFront(T* item) {
    m_pHead = new Node{m_pHead, item};
    if (!m_pTail)
      m_pTail = m_pHead;
    return ++m_iCount;
  }

  // A new node at the end, in constant time (the list keeps its last node).
  void PushBack(T* item) {
    if (!m_pHead) {
      PushFront(item);
      return;
    }
    m_pTail->next = new Node{nullptr, item};
    m_pTail = m_pTail->next;
    ++m_iCount;
  }

  // A new node after `node`; at the head when `node` is null.
  void InsertAfter(Node* node, T* item) {
    if (!node) {
      PushFront(item);
      return;
    }
    node->next = new Node{node->next, item};
    if (m_pTail == node)
      m_pTail = node->next;
    ++m_iCount;
  }

  Node* Find(const T* item) const {
    for (Node* n = m_pHead; n; n = n->next)
      if (n->item == item)
        return n;
    return nullptr;
  }

  // Unlinks and deletes the first node holding the item; nothing when absent.
  void Remove(const T* item) {
    Node* prev = nullptr;
    for (Node* n = m_pHead; n; prev = n, n = n->next) {
      if (n->item == item) {
        (prev ? prev->next : m_pHead) = n->next;
        if (m_pTail == n)
          m_pTail = prev;
        --m_iCount;
        delete n;
        return;
      }
    }
  }

  void PopFront() {
    if (!m_pHead)
      return;
    Node* n = m_pHead;
    m_pHead = n->next;
    if (!m_pHead)
      m_pTail = nullptr;
    --m_iCount;
    delete n;
  }

  void Clear() {
    while (m_iCount > 0)
      PopFront();
  }

  int GetCount() const { return m_iCount; }
  Node* GetHead() const { return m_pHead; }

 private:
  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  int m_iCount = 0;
};
