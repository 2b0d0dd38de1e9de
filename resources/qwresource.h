// Named resources: game code asks for a texture, model, keyframe animation, sound or
// stereo pair by a short name and never by file. The names come from XML resource
// lists ("Resources" with one child per entry) that each game mode loads and unloads;
// the resource manager keeps five groups, one per kind, each a case-insensitive
// table from name to resource. A resource holds the engine object it stands for
// (from the current texture, model or sound manager) and can fetch it again after a
// mode switch has rebuilt those managers.
//
// Main thread only (the loading-screen thread only draws while lists load).
#pragma once
#include <string>

#include "Ostrel_src/CNameHash.h"
#include "resources/xml.h"

class CTexture;
class CModel;
class CAnimator_Keyframed;
class CSoundHandle;
class CStereoSound;

// One named resource. Owned by its group; deleting it releases its engine object
// into the current manager of its kind.
class CQWResource {
 public:
  CQWResource(const char* name, const char* file) : m_strName(name), m_strFile(file) {}
  virtual ~CQWResource() = default;
  CQWResource(const CQWResource&) = delete;
  CQWResource& operator=(const CQWResource&) = delete;

  // Fetches the engine object again from the current manager; false when none came back.
  virtual bool Reload() = 0;
  virtual const char* GetName() const { return m_strName.c_str(); }

  std::string m_strName;  // the table key
  std::string m_strFile;  // what Reload loads again
};

class CTexRes : public CQWResource {
 public:
  // The texture of the file from the current texture manager; fatal "Could not load
  // texture %s" when none comes back.
  CTexRes(const char* name, const char* file, int kind);
  ~CTexRes() override;
  bool Reload() override;

  int m_iKind;  // 2 for "Mem" entries, else 1 (the texture manager does not use it)
  CTexture* m_pTexture = nullptr;
};

class CModelRes : public CQWResource {
 public:
  // `path` is the model file without its extension. Fatal "Could not load model %s".
  CModelRes(const char* name, const char* path, bool languageTextures, bool isStatic, bool useAlternative);
  ~CModelRes() override;
  bool Reload() override;

  bool m_bLanguageTextures;
  CModel* m_pModel = nullptr;
  bool m_bStatic;          // true: the object builders make a static object
  bool m_bUseAlternative;  // copied into the static object
};

class CAnimRes : public CQWResource {
 public:
  // A plain keyframed animator, or with `delta` an offset one over the reference
  // frame (ANIM_REFERENCE_FILE, _FIRST or _LAST). Fatal "Could not load anim, %s".
  CAnimRes(const char* name, const char* file, bool delta, bool repeat, int referenceFrame);
  ~CAnimRes() override;
  // Animations keep their own data: nothing to fetch.
  bool Reload() override { return true; }

  bool m_bDelta;
  bool m_bRepeat;          // passed on when the animation is started on an instance
  int m_iReferenceFrame;
  CAnimator_Keyframed* m_pAnimator = nullptr;  // owned
  // Set by a user that doubled the animation's frame rate, so that the loaded
  // animation is changed once however often it is used.
  bool m_bRateDoubled = false;
};

class CSoundRes : public CQWResource {
 public:
  enum { TYPE_LEFT = 0, TYPE_RIGHT = 1, TYPE_BOTH = 2 };

  // `file` is the wave file without its extension. Fatal "Could not load sound, %s".
  CSoundRes(const char* name, const char* file, int soundType);
  ~CSoundRes() override;
  bool Reload() override;
  // Starts the sound on a free buffer (loop flag as CSoundHandle::Play takes it: 0
  // loops) at `level` on the channels of its sound type, and remembers the buffer.
  virtual void Play(int loopFlag, float level);
  // Stops the remembered buffer, if any, and forgets it.
  void Stop();
  // Sets both channels of the remembered buffer to `level`, whatever the sound type;
  // nothing when no buffer is remembered.
  void SetVolume(float level);

  int m_iSoundType;
  int m_iBuffer = -1;  // the buffer last started, -1 for none
  CSoundHandle* m_pSound = nullptr;
};

class CStereoRes : public CQWResource {
 public:
  // Every stereo resource is the river stones' pair "World\Sounds\dx_sound", made by
  // the current sound manager (which must be a CExtSoundManager). Fatal "Could not
  // load sound, %s" when no pair comes back.
  explicit CStereoRes(const char* name);
  ~CStereoRes() override;
  bool Reload() override;

  CStereoSound* m_pStereo = nullptr;
};

// A table of resources of one kind. The group owns its resources; the table maps
// names (compared without regard to letter case) to them.
class CResGroup {
 public:
  CResGroup() = default;
  // Deletes every resource.
  virtual ~CResGroup();
  CResGroup(const CResGroup&) = delete;
  CResGroup& operator=(const CResGroup&) = delete;

  // Makes the resource of a list entry and files it under its "Name"; returns the
  // resource already filed under that name when there is one (the entry's file and
  // options are then ignored); null when the name or the file is empty.
  virtual CQWResource* CreateFromXml(const CXMLTag* entry) = 0;
  // Unlinks and deletes the resource of that name; nothing for a name not held.
  virtual void Remove(const char* name);
  // Removes every resource, oldest first.
  virtual void ReleaseAll();
  // Reloads every resource, oldest first; a false reload is fatal "Failed to reload resource".
  virtual void ReloadAll();
  virtual CQWResource* Find(const char* name);

  int GetCount() const { return m_Table.GetCount(); }

 protected:
  // The frame every kind shares: null when the entry's "Name" or the resolved file
  // is empty; the resource already filed under the name; else the one
  // `make(name, file)` constructs, filed now.
  template <class Make>
  CQWResource* CreateNamed(const CXMLTag* entry, const std::string& file, Make make);

  CNameHash<CQWResource> m_Table{113};
};

class CTexResGroup : public CResGroup {
 public:
  CQWResource* CreateFromXml(const CXMLTag* entry) override;
};
class CModelResGroup : public CResGroup {
 public:
  CQWResource* CreateFromXml(const CXMLTag* entry) override;
};
class CAnimResGroup : public CResGroup {
 public:
  CQWResource* CreateFromXml(const CXMLTag* entry) override;
};
class CSoundResGroup : public CResGroup {
 public:
  CQWResource* CreateFromXml(const CXMLTag* entry) override;
};
class CStereoResGroup : public CResGroup {
 public:
  CQWResource* CreateFromXml(const CXMLTag* entry) override;
};

class CResManager {
 public:
  enum { GROUP_TEXTURE = 0, GROUP_MODEL = 1, GROUP_ANIM = 2, GROUP_SOUND = 3, GROUP_STEREO = 4, GROUP_COUNT = 5 };
  // ReloadGroups masks: after a mode switch rebuilt the texture, model and sound
  // managers (animations keep their data), and while the world reloads itself and
  // keeps its texture and model managers.
  static constexpr unsigned RELOAD_MODE_SWITCH = 27;
  static constexpr unsigned RELOAD_SOUNDS_ONLY = 24;

  // The five groups, in index order.
  CResManager();
  // Deletes the groups with every resource.
  ~CResManager();
  CResManager(const CResManager&) = delete;
  CResManager& operator=(const CResManager&) = delete;

  // The group 0..4 (GROUP_*), null for any other index.
  CResGroup* GetGroup(int index) const;
  // The group of a type name of the lists ("Texture", "Model", "Anim", "Sound",
  // "Stereo", in any letter case), null for any other name.
  CResGroup* FindGroup(const char* typeName) const;
  // Makes every entry of a resource list through the group its "Type" names. A file
  // that cannot be read is fatal "Proxy file %s not found"; false (nothing made)
  // when it has no "Resources" top-level tag.
  bool LoadList(const char* listFile);
  // Removes every resource the list names, whichever list made it. Same failures.
  bool UnloadList(const char* listFile);
  // Reloads every group whose bit (1 << index) is set.
  void ReloadGroups(unsigned mask);
  void ReleaseAll();

 private:
  CResGroup* m_apGroups[GROUP_COUNT];
};

// The game's resource manager; owned by the game logic.
extern CResManager* g_pResManager;

// The resource of that name in the group, when it is of class T; else null (also
// when there is no resource manager).
template <class T>
T* FindResource(int group, const char* name) {
  CResGroup* g = g_pResManager ? g_pResManager->GetGroup(group) : nullptr;
  return g ? dynamic_cast<T*>(g->Find(name)) : nullptr;
}

// The file of a Texture, Sound or Stereo entry: its "File", or with "Multilanguage"
// the variant with the language suffix before the extension when that file exists.
std::string MakeLanguageFileName(const CXMLTag* entry);
// The variant of a file in its folder with the language suffix appended to the
// folder's name (Anims\walk.ban: Anims_FR\walk.ban) when that file exists, else the
// file itself (also for a file without a folder).
std::string MakeLanguageFolderFileName(const std::string& file);
// The model of `path` (a model file without extension), its materials read from the
// model folder's "Materials\" and its textures from "Textures\" (with the language
// suffix appended when `languageTextures`); both prefixes are empty again afterwards.
CModel* LoadResourceModel(const char* path, bool languageTextures);
// `path` with everything after its last backslash replaced by `newName`; `path`
// unchanged when it holds no backslash.
std::string ReplaceFileName(const char* path, const char* newName);

template <class Make>
CQWResource* CResGroup::CreateNamed(const CXMLTag* entry, const std::string& file, Make make) {
  const std::string name = entry->GetString("Name", "");
  if (name.empty() || file.empty())
    return nullptr;
  if (CQWResource* existing = m_Table.FindValue(name.c_str()))
    return existing;
  CQWResource* resource = make(name.c_str(), file);
  m_Table.Add(name.c_str(), resource);
  return resource;
}
