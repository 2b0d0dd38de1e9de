// Base of the engine caches (textures, sounds, models, materials): the folder
// their names are relative to, and whether that folder is part of a name's cache
// key. Loaders that read from another folder set the prefix and restore it after.
#pragma once
#include <string>

class CManager {
 public:
  virtual ~CManager() = default;

  const char* GetPathPrefix() const { return m_strFolderPrefix.c_str(); }
  void SetPathPrefix(const char* prefix) { m_strFolderPrefix = prefix ? prefix : ""; }
  void SetPrefixInKey(bool on) { m_bPrefixInKey = on; }

 protected:
  // The cache key of a name: prefix + name when the prefix is part of keys, else the name.
  std::string MakeKey(const char* name) const { return m_bPrefixInKey ? m_strFolderPrefix + name : std::string(name); }
  // The file of a name, relative to the data folder: prefix + name.
  std::string MakePath(const char* name) const { return m_strFolderPrefix + name; }

  std::string m_strFolderPrefix;
  bool m_bPrefixInKey = false;
};
