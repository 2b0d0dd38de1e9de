// The XML reader: tag texts, tokens, value typing and the tag tree.
#include "resources/xml.h"

#include <atomic>
#include <memory>
#include <cstring>
#include <mutex>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {

const char kXmlFile[] = ".\\xml";

// ---- Name-character table ---------------------------------------------------------

bool g_abNameChars[256];
std::atomic<bool> g_bNameCharsLoaded{false};
std::mutex g_nameCharsLock;

void EnsureNameChars() {
  if (!g_bNameCharsLoaded.load(std::memory_order_acquire))
    LoadXMLNameChars();
}

// ---- Tokens ------------------------------------------------------------------------

// Splits a tag text into tokens (views into the text). Stops after `wanted` tokens
// when wanted > 0. Returns false when the text ends inside a quote, parenthesis or
// bracket; the unfinished token is then not in the list.
bool Tokenize(std::string_view text, std::vector<std::string_view>* tokens, int wanted) {
  EnsureNameChars();
  const bool* isName = g_abNameChars;
  tokens->clear();
  const size_t limit = wanted > 0 ? static_cast<size_t>(wanted) : static_cast<size_t>(-1);
  const size_t n = text.size();
  const char* s = text.data();
  bool prevIsName = false;  // the character before the first counts as no name character
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    char closer = 0;
    switch (c) {
      case '=': closer = '='; break;
      case '"': closer = '"'; break;
      case '(': closer = ')'; break;
      case '[': closer = ']'; break;
      default: break;
    }
    if (closer == '=') {
      tokens->push_back(text.substr(i, 1));
    } else if (closer) {
      // Everything up to the closing delimiter belongs to the token; no nesting.
      const void* end = std::memchr(s + i + 1, closer, n - i - 1);
      if (!end)
        return false;
      const size_t close = static_cast<size_t>(static_cast<const char*>(end) - s);
      tokens->push_back(text.substr(i, close + 1 - i));
      i = close;
    } else if (isName[c] && !prevIsName) {
      // A name token runs over name characters up to '=', '"', '(' or '['.
      size_t j = i + 1;
      while (j < n && isName[static_cast<unsigned char>(s[j])] && s[j] != '=' && s[j] != '"' && s[j] != '(' &&
             s[j] != '[')
        ++j;
      tokens->push_back(text.substr(i, j - i));
      i = j - 1;
    }
    // A name character after a name character outside any token is dropped, as is
    // every other character.
    prevIsName = isName[static_cast<unsigned char>(s[i])];
    ++i;
    if (tokens->size() >= limit)
      return true;
  }
  return true;
}

// The n-th token (from 1) as a view; `ok` false when the text ended inside a
// delimiter before the token was complete.
std::string_view TokenAt(const std::vector<std::string_view>& tokens, bool complete, int n, bool* ok) {
  if (n >= 1 && n <= static_cast<int>(tokens.size())) {
    *ok = true;
    return tokens[n - 1];
  }
  *ok = complete;
  return {};
}

// ASCII case-insensitive equality, as the game compares names.
bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z')
      x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z')
      y = static_cast<unsigned char>(y - 32);
    if (x != y)
      return false;
    if (!x)
      return true;
  }
}

}  // namespace

void LoadXMLNameChars() {
  std::lock_guard<std::mutex> lock(g_nameCharsLock);
  std::memset(g_abNameChars, 0, sizeof(g_abNameChars));
  // Without name characters every tag would be nameless and the game would start
  // with no resources at all, silently: the file must be there and hold bytes.
  const char kNameFile[] = "validchars.dat";
  if (!g_pFileOpener)
    OSTREL_FATAL_AT(kXmlFile, __LINE__, "Name-character file %s not found: no data folder is open", kNameFile);
  CBufferedFile* file = g_pFileOpener->Open(kNameFile);
  if (!file)
    OSTREL_FATAL_AT(kXmlFile, __LINE__, "Name-character file %s %s", g_pFileOpener->GetFullPath(kNameFile).c_str(),
                    g_pFileOpener->GetOpenFailure().c_str());
  unsigned char bytes[256];
  int got = file->Read(bytes, 256, false);
  g_pFileOpener->Close(file);
  if (got <= 0)
    OSTREL_FATAL_AT(kXmlFile, __LINE__, "Name-character file %s is empty", g_pFileOpener->GetFullPath(kNameFile).c_str());
  for (int i = 0; i < got; ++i)
    g_abNameChars[bytes[i]] = true;
  g_bNameCharsLoaded.store(true, std::memory_order_release);
}

void ForgetXMLNameChars() {
  std::lock_guard<std::mutex> lock(g_nameCharsLock);
  std::memset(g_abNameChars, 0, sizeof(g_abNameChars));
  g_bNameCharsLoaded.store(false, std::memory_order_release);
}

bool IsXMLNameChar(unsigned char c) {
  EnsureNameChars();
  return g_abNameChars[c];
}

bool GetXMLToken(std::string_view text, std::string* out, int n) {
  std::vector<std::string_view> tokens;
  bool complete = Tokenize(text, &tokens, n);
  bool ok;
  std::string_view token = TokenAt(tokens, complete, n, &ok);
  out->assign(token.data(), token.size());
  return ok;
}

// ---- CXMLValue ---------------------------------------------------------------------

const char* CXMLValue::GetString(const char* defaultValue) const {
  return m_iType == TYPE_STRING ? m_string.c_str() : defaultValue;
}

float CXMLValue::GetFloat(float defaultValue) const { return m_iType == TYPE_FLOAT ? m_fValue : defaultValue; }

const QVec3* CXMLValue::GetVec3(const QVec3* defaultValue) const {
  return m_iType == TYPE_VECTOR ? &m_vValue : defaultValue;
}

void CXMLValue::SetFloat(float value) {
  m_string.clear();
  m_iType = TYPE_FLOAT;
  m_fValue = value;
}

void CXMLValue::SetVec3(const QVec3& value) {
  m_string.clear();
  m_iType = TYPE_VECTOR;
  m_vValue = value;
}

void CXMLValue::SetString(const char* value) {
  m_string.assign(value);
  m_iType = TYPE_STRING;
}

void CXMLValue::Assign(const CXMLValue& other) {
  switch (other.m_iType) {
    case TYPE_FLOAT: SetFloat(other.m_fValue); break;
    case TYPE_VECTOR: SetVec3(other.m_vValue); break;
    case TYPE_STRING: SetString(other.m_string.c_str()); break;
    default: break;
  }
}

bool CXMLValue::ParseNumber(std::string_view text, float* out) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    i = 1;
  }
  float v = 0.0f;
  float w = 0.1f;
  bool fraction = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      float digit = static_cast<float>(c - '0');
      if (fraction) {
        v = v + digit * w;
        w = w / 10.0f;
      } else {
        v = 10.0f * v + digit;
      }
    } else {
      return false;
    }
  }
  *out = negative ? -v : v;
  return true;
}

void CXMLValue::SetFromText(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  thread_local std::vector<std::string_view> tokens;
  Tokenize(text, &tokens, 3);
  float f[3];
  if (tokens.size() == 3) {
    bool vector = true;
    for (int k = 0; k < 3 && vector; ++k)
      vector = !tokens[k].empty() && ParseNumber(tokens[k], &f[k]);
    if (vector) {
      SetVec3(f[0], f[1], f[2]);
      return;
    }
  }
  std::string_view first = tokens.empty() ? std::string_view() : tokens[0];
  if (ParseNumber(first, &f[0])) {
    SetFloat(f[0]);
    return;
  }
  m_string.assign(text.data(), text.size());
  m_iType = TYPE_STRING;
}

// ---- Tag pool ----------------------------------------------------------------------

namespace {

// Fixed-size slots carved from chunks of 256, kept for the next document: the pool
// holds as much memory as the most tags alive at once. Slots are handed out in
// address order while the pool is fresh or wholly free again (the usual case: a
// document is read, used and deleted), so a tree is laid out in document order;
// slots freed while others live are reused first.
class CTagPool {
 public:
  void* Allocate() {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_uLive;
    if (m_pFree) {
      Slot* slot = m_pFree;
      m_pFree = slot->next;
      return slot;
    }
    if (m_uNextSlot == kSlotsPerChunk) {
      m_uNextSlot = 0;
      if (++m_uChunk >= m_chunks.size()) {
        m_uChunk = m_chunks.size();
        m_chunks.emplace_back(new Slot[kSlotsPerChunk]);
      }
    }
    return &m_chunks[m_uChunk][m_uNextSlot++];
  }
  void Free(void* block) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (--m_uLive == 0) {
      m_pFree = nullptr;
      m_uChunk = 0;
      m_uNextSlot = 0;
      return;
    }
    auto* slot = static_cast<Slot*>(block);
    slot->next = m_pFree;
    m_pFree = slot;
  }

 private:
  static constexpr size_t kSlotsPerChunk = 256;
  union Slot {
    Slot* next;
    alignas(CXMLTag) unsigned char bytes[sizeof(CXMLTag)];
  };

  std::mutex m_lock;
  Slot* m_pFree = nullptr;
  size_t m_uLive = 0;
  size_t m_uChunk = static_cast<size_t>(-1);  // chunk being handed out in order
  size_t m_uNextSlot = kSlotsPerChunk;        // next unused slot of that chunk
  std::vector<std::unique_ptr<Slot[]>> m_chunks;
};

CTagPool& TagPool() {
  static CTagPool* pool = new CTagPool;  // outlives every static document
  return *pool;
}

}  // namespace

void* CXMLTag::operator new(size_t size) {
  return size == sizeof(CXMLTag) ? TagPool().Allocate() : ::operator new(size);
}

void CXMLTag::operator delete(void* block, size_t size) {
  if (!block)
    return;
  if (size == sizeof(CXMLTag))
    TagPool().Free(block);
  else
    ::operator delete(block);
}

// ---- CXMLTagList -------------------------------------------------------------------

void CXMLTagList::PushFront(CXMLTag* tag) {
  tag->m_node.next = m_pHead;
  m_pHead = &tag->m_node;
  if (!m_pTail)
    m_pTail = m_pHead;
  ++m_iCount;
}

void CXMLTagList::PushBack(CXMLTag* tag) {
  tag->m_node.next = nullptr;
  if (m_pTail)
    m_pTail->next = &tag->m_node;
  else
    m_pHead = &tag->m_node;
  m_pTail = &tag->m_node;
  ++m_iCount;
}

bool CXMLTagList::Remove(CXMLTag* tag) {
  Node* previous = nullptr;
  for (Node* n = m_pHead; n; previous = n, n = n->next) {
    if (n->item != tag)
      continue;
    (previous ? previous->next : m_pHead) = n->next;
    if (m_pTail == n)
      m_pTail = previous;
    n->next = nullptr;
    --m_iCount;
    return true;
  }
  return false;
}

void CXMLTagList::DeleteAll() {
  if (!m_pHead)
    return;
  // Subtrees are freed from a list of tags still to delete, not by recursion: the
  // reader is lenient, so a damaged file can nest tags hundreds of thousands deep.
  // Each tag's children are taken over before it is deleted, so its own destructor
  // finds an empty list.
  std::vector<CXMLTag*> pending;
  for (Node* n = m_pHead; n; n = n->next)
    pending.push_back(n->item);
  m_pHead = m_pTail = nullptr;
  m_iCount = 0;
  while (!pending.empty()) {
    CXMLTag* tag = pending.back();
    pending.pop_back();
    CXMLTagList& children = tag->m_children;
    for (Node* n = children.m_pHead; n; n = n->next)
      pending.push_back(n->item);
    children.m_pHead = children.m_pTail = nullptr;
    children.m_iCount = 0;
    delete tag;
  }
}

// ---- CXMLTag -----------------------------------------------------------------------

CXMLTag::CXMLTag(const char* name) : m_name(name ? name : "") {}

CXMLTag::~CXMLTag() { m_children.DeleteAll(); }

CXMLTag* CXMLTag::GetChild(const char* name) const {
  for (auto* node = m_children.GetNext(nullptr); node; node = node->next)
    if (EqualNoCase(node->item->m_name.c_str(), name))
      return node->item;
  return nullptr;
}

CXMLValue* CXMLTag::GetChildValue(const char* name) const {
  CXMLTag* child = GetChild(name);
  return child ? &child->m_value : nullptr;
}

const char* CXMLTag::GetString(const char* name, const char* defaultValue) const {
  CXMLTag* child = GetChild(name);
  return child ? child->m_value.GetString(defaultValue) : defaultValue;
}

float CXMLTag::GetFloat(const char* name, float defaultValue) const {
  CXMLTag* child = GetChild(name);
  return child ? child->m_value.GetFloat(defaultValue) : defaultValue;
}

QVec3* CXMLTag::GetVec3(QVec3* out, const char* name, const QVec3& defaultValue) const {
  CXMLTag* child = GetChild(name);
  if (!child) {
    *out = defaultValue;
  } else {
    static const QVec3 zero(0.0f, 0.0f, 0.0f);
    *out = *child->m_value.GetVec3(&zero);
  }
  return out;
}

const QVec3* CXMLTag::GetVec3Ptr(const char* name, const QVec3* defaultValue) const {
  CXMLTag* child = GetChild(name);
  return child ? child->m_value.GetVec3(defaultValue) : defaultValue;
}

bool CXMLTag::GetBool(const char* name, bool defaultValue) const {
  return EqualNoCase(GetString(name, defaultValue ? "true" : "false"), "true");
}

CXMLTag* CXMLTag::FindChildByValue(const char* name, const char* value) const {
  for (auto* node = m_children.GetNext(nullptr); node; node = node->next)
    if (EqualNoCase(node->item->GetString(name, "Unknown"), value))
      return node->item;
  return nullptr;
}

int CXMLTag::CountAtDepth(int depth) const {
  if (depth <= 0)
    return 0;
  if (depth == 1)
    return m_children.GetCount();
  int count = 0;
  for (auto* node = m_children.GetNext(nullptr); node; node = node->next)
    count += node->item->CountAtDepth(depth - 1);
  return count;
}

CXMLTag* CXMLTag::AddChild(CXMLTag* tag) {
  if (tag)
    m_children.PushBack(tag);
  return tag;
}

void CXMLTag::RemoveChild(CXMLTag* tag) { m_children.Remove(tag); }

CXMLTag* CXMLTag::ChildForSet(const char* name) {
  CXMLTag* child = GetChild(name);
  return child ? child : AddChild(new CXMLTag(name));
}

void CXMLTag::SetFloat(const char* name, float value) { ChildForSet(name)->m_value.SetFloat(value); }
void CXMLTag::SetVec3(const char* name, const QVec3& value) { ChildForSet(name)->m_value.SetVec3(value); }
void CXMLTag::SetString(const char* name, const char* value) { ChildForSet(name)->m_value.SetString(value); }
void CXMLTag::AddFloat(const char* name, float value) { AddChild(new CXMLTag(name))->m_value.SetFloat(value); }
void CXMLTag::AddVec3(const char* name, const QVec3& value) { AddChild(new CXMLTag(name))->m_value.SetVec3(value); }
void CXMLTag::AddString(const char* name, const char* value) {
  AddChild(new CXMLTag(name))->m_value.SetString(value);
}

// ---- CXMLDocument ------------------------------------------------------------------

CXMLDocument::CXMLDocument() : m_pRoot(new CXMLTag("NullTag")) {}

CXMLDocument::~CXMLDocument() {
  Clear();
  delete m_pRoot;
}

void CXMLDocument::Clear() {
  m_topLevel.DeleteAll();
  m_openTags.clear();
}

CXMLTag* CXMLDocument::GetTag(const char* name) const {
  for (auto* node = m_topLevel.GetNext(nullptr); node; node = node->next)
    if (std::strcmp(node->item->GetName(), name) == 0)
      return node->item;
  return nullptr;
}

CXMLTag* CXMLDocument::FirstTag() const { return m_topLevel.GetCount() ? m_topLevel.GetHead()->item : m_pRoot; }

CXMLTag* CXMLDocument::DetachTag(const char* name) {
  CXMLTag* tag = GetTag(name);
  if (tag)
    m_topLevel.Remove(tag);
  return tag;
}

bool CXMLDocument::LoadFile(const char* fileName, bool clear) { return Load(g_pFileOpener, fileName, clear); }

bool CXMLDocument::Load(CFileOpener* opener, const char* fileName, bool clear) {
  if (clear)
    Clear();
  CBufferedFile* file = opener ? opener->Open(fileName) : nullptr;
  if (!file)
    return false;
  std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
  int got = file->Read(bytes.data(), static_cast<int>(bytes.size()), false);
  bytes.resize(static_cast<size_t>(got));
  opener->Close(file);
  return LoadText(bytes, fileName);
}

bool CXMLDocument::LoadText(std::string_view text, const char* sourceName) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    // Text up to and including the next '<' is skipped.
    const void* open = std::memchr(p, '<', static_cast<size_t>(end - p));
    if (!open)
      break;
    const char* start = static_cast<const char*>(open) + 1;
    // The tag text runs to the next '>' (a '<' in between is an ordinary character);
    // a tag cut off by the end of the file is dropped.
    const size_t left = static_cast<size_t>(end - start);
    const void* close = std::memchr(start, '>', left < MAX_TAG_TEXT + 1 ? left : MAX_TAG_TEXT + 1);
    if (!close) {
      if (left > static_cast<size_t>(MAX_TAG_TEXT))
        OSTREL_FATAL_AT(kXmlFile, 211, "Tag longer than %d characters in %s", MAX_TAG_TEXT,
                        sourceName ? sourceName : "XML text");
      break;
    }
    const char* stop = static_cast<const char*>(close);
    if (!ParseTag(std::string_view(start, static_cast<size_t>(stop - start))))
      return false;
    p = stop + 1;
  }
  return m_topLevel.GetCount() > 0;
}

bool CXMLDocument::ParseTag(std::string_view text) {
  thread_local std::vector<std::string_view> tokens;
  const bool complete = Tokenize(text, &tokens, 0);
  bool ok;
  std::string_view first = TokenAt(tokens, complete, 1, &ok);
  if (!ok)
    return false;
  if (!first.empty() && first[0] == '/') {
    if (!m_openTags.empty())
      m_openTags.pop_back();
    return true;
  }
  if (first == "XMLFile")
    return true;
  auto* tag = new CXMLTag(first);
  if (CXMLTag* parent = GetOpenTag())
    parent->AddChild(tag);
  else
    m_topLevel.PushFront(tag);
  m_openTags.push_back(tag);
  for (int k = 0;; ++k) {
    bool okA, okE, okV;
    std::string_view a = TokenAt(tokens, complete, 2 + 3 * k, &okA);
    std::string_view e = TokenAt(tokens, complete, 3 + 3 * k, &okE);
    std::string_view v = TokenAt(tokens, complete, 4 + 3 * k, &okV);
    if (!okA || !okE || !okV)
      return false;
    if (!a.empty() && a[0] == '/') {
      m_openTags.pop_back();
      return true;
    }
    if (e != "=")
      return true;
    if (a[0] == '_') {
      tag->GetValue().SetFromText(v);
    } else {
      auto* child = new CXMLTag(a);
      child->GetValue().SetFromText(v);
      tag->AddChild(child);
    }
  }
}
