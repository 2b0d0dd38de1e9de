// The game's own XML-like reader. A file becomes a tree of named tags, each carrying
// one typed value (none, float, vector or string); attributes become child tags. The
// reader is lenient: closing tags are not matched by name, text between tags is
// ignored and nothing is validated. Callers look values up by name with a default.
//
// Name characters come from "validchars.dat" in the data folder (every byte of its
// first 256 counts as a name character; the file must exist), read once per process
// the first time the tokenizer needs them. Main thread, or the loading thread while the main one waits.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CFileOpener;

class CXMLValue {
 public:
  enum EType { TYPE_NONE = 0, TYPE_FLOAT = 1, TYPE_VECTOR = 2, TYPE_STRING = 3 };

  int GetType() const { return m_iType; }
  // The payload when the type matches, else the default.
  const char* GetString(const char* defaultValue) const;
  float GetFloat(float defaultValue) const;
  const QVec3* GetVec3(const QVec3* defaultValue) const;

  void SetFloat(float value);
  void SetVec3(const QVec3& value);
  void SetVec3(float x, float y, float z) { SetVec3(QVec3(x, y, z)); }
  void SetString(const char* value);
  // Copies a float, vector or string; a value of type none leaves this one unchanged.
  void Assign(const CXMLValue& other);
  // Types a text: surrounding double quotes are removed; three leading numbers make
  // a vector, one a float (an empty text is the float 0); anything else a string.
  void SetFromText(std::string_view text);
  // A number is an optional leading '-' followed only by digits and '.'. Built in
  // single precision; a second '.' adds nothing ("1.2.3" is 1.23).
  static bool ParseNumber(std::string_view text, float* out);

 private:
  int m_iType = TYPE_NONE;
  float m_fValue = 0.0f;
  QVec3 m_vValue;
  std::string m_string;
};

class CXMLTag;

// A list of tags linked through nodes kept inside the tags themselves (a tag is in
// at most one list: its parent's children or the document's top level), walked
// like a CObjectList: GetNext(nullptr), node->next, node->item.
class CXMLTagList {
 public:
  struct Node {
    Node* next;
    CXMLTag* item;
  };

  Node* GetNext(Node* node) const { return node ? node->next : m_pHead; }
  Node* GetHead() const { return m_pHead; }
  int GetCount() const { return m_iCount; }

  void PushFront(CXMLTag* tag);
  void PushBack(CXMLTag* tag);
  // Unlinks the tag; false when it is not in the list.
  bool Remove(CXMLTag* tag);
  // Deletes every tag (with its subtree) and empties the list.
  void DeleteAll();

 private:
  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  int m_iCount = 0;
};

class CXMLTag {
 public:
  using ChildList = CXMLTagList;

  explicit CXMLTag(const char* name);
  explicit CXMLTag(std::string_view name) : m_name(name) {}
  // Deletes the children with their subtrees.
  ~CXMLTag();
  CXMLTag(const CXMLTag&) = delete;
  CXMLTag& operator=(const CXMLTag&) = delete;
  // Tags come from a shared pool of fixed-size slots: a large file makes hundreds
  // of thousands of them, and the general heap made loading several times slower.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  const char* GetName() const { return m_name.c_str(); }
  void SetName(const char* name) { m_name = name ? name : ""; }
  // The tag's own value (set by a '_' attribute).
  CXMLValue& GetValue() { return m_value; }
  const CXMLValue& GetValue() const { return m_value; }
  // Children in document order; walk with GetNext(nullptr), node->next, node->item.
  const ChildList& GetChildren() const { return m_children; }
  int GetChildCount() const { return m_children.GetCount(); }

  // Every lookup by name ignores letter case and takes the first match in document order.
  CXMLTag* GetChild(const char* name) const;
  CXMLValue* GetChildValue(const char* name) const;
  // The child's string, or the default when the child is missing or holds no string.
  const char* GetString(const char* name, const char* defaultValue) const;
  // The child's float, or the default when the child is missing or holds no float.
  float GetFloat(const char* name, float defaultValue) const;
  // Writes into out and returns it: the child's vector; (0, 0, 0) when the child
  // holds something else; the default when there is no such child.
  QVec3* GetVec3(QVec3* out, const char* name, const QVec3& defaultValue) const;
  // Pointer to the child's stored vector, or the default pointer.
  const QVec3* GetVec3Ptr(const char* name, const QVec3* defaultValue) const;
  // True when the child's string (or "true"/"false" from the default when the child
  // is missing or holds no string) equals "true" in any letter case.
  bool GetBool(const char* name, bool defaultValue) const;
  // The first child with a sub-tag `name` whose string equals `value` in any letter
  // case; a missing sub-tag, or one holding no string, compares as "Unknown".
  CXMLTag* FindChildByValue(const char* name, const char* value) const;
  // Tags `depth` levels down: 0 for depth <= 0, the child count for 1.
  int CountAtDepth(int depth) const;

  // Appends a child (owned from now on) and returns it; null is ignored.
  CXMLTag* AddChild(CXMLTag* tag);
  // Unlinks a child without deleting it; the caller owns it afterwards.
  void RemoveChild(CXMLTag* tag);
  // Set the named child's value, appending the child when it is missing.
  void SetFloat(const char* name, float value);
  void SetVec3(const char* name, const QVec3& value);
  void SetString(const char* name, const char* value);
  // Always append a new child carrying the value.
  void AddFloat(const char* name, float value);
  void AddVec3(const char* name, const QVec3& value);
  void AddString(const char* name, const char* value);

 private:
  friend class CXMLTagList;
  CXMLTag* ChildForSet(const char* name);

  CXMLTagList::Node m_node{nullptr, this};  // this tag's place in the list that holds it
  std::string m_name;
  CXMLValue m_value;
  ChildList m_children;
};

class CXMLDocument {
 public:
  // Longest tag text between '<' and '>'.
  static constexpr int MAX_TAG_TEXT = 1022;

  CXMLDocument();
  ~CXMLDocument();
  CXMLDocument(const CXMLDocument&) = delete;
  CXMLDocument& operator=(const CXMLDocument&) = delete;

  // Reads a file through the opener (which decides the folder the name is relative
  // to), adding its tags to the document after clearing it when `clear` is set.
  // True when the file opened, every tag parsed and the document holds at least one
  // top-level tag. A tag text longer than MAX_TAG_TEXT is fatal. A tag left open by
  // an earlier load receives the next file's tags as children.
  bool Load(CFileOpener* opener, const char* fileName, bool clear);
  // Load through the global file opener.
  bool LoadFile(const char* fileName, bool clear);
  // The same rules over text already in memory; `sourceName` names it in errors.
  bool LoadText(std::string_view text, const char* sourceName);

  // The top-level tag of exactly this name (case matters), most recently read first.
  CXMLTag* GetTag(const char* name) const;
  // Deletes every tag and forgets the open tags.
  void Clear();
  // The most recently read top-level tag, or the "NullTag" root when there is none.
  CXMLTag* FirstTag() const;
  // Unlinks the named top-level tag without deleting it; the caller owns it.
  CXMLTag* DetachTag(const char* name);

  int GetTagCount() const { return m_topLevel.GetCount(); }
  const CXMLTagList& GetTopLevelTags() const { return m_topLevel; }
  // Innermost open tag, or null.
  CXMLTag* GetOpenTag() const { return m_openTags.empty() ? nullptr : m_openTags.back(); }

 private:
  bool ParseTag(std::string_view text);

  CXMLTagList m_topLevel;              // owned, newest first
  std::vector<CXMLTag*> m_openTags;    // references into the tree, innermost last
  CXMLTag* m_pRoot;
};

// Fills the name-character table from "validchars.dat" through the global file
// opener. Runs by itself the first time a name character is asked for; calling it
// again reloads. A missing, unreadable or empty file is fatal, naming the file.
void LoadXMLNameChars();
// Empties the table; the next use reads the file again (a new data folder).
void ForgetXMLNameChars();
bool IsXMLNameChar(unsigned char c);
// Copies the n-th token (from 1) of a tag text into out; an empty string past the
// last token. False only when the text ends inside a quote, parenthesis or bracket
// before the requested token was complete.
bool GetXMLToken(std::string_view text, std::string* out, int n);
