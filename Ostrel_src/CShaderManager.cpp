// The material cache and the per-frame material batch.
#include "Ostrel_src/CShaderManager.h"

#include <strings.h>

#include <cstring>

#include "Ostrel_src/CParser.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShader_DiffuseSkin.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CShader_Texture1Skin.h"
#include "Ostrel_src/CShader_Texture1SkinCustom.h"
#include "Ostrel_src/CShader_Texture1Static.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

// Each material name becomes one shared, counted shader object, and those objects carry the draw
// queues of a frame. GetShader looks the key up and goes to Load on a miss; Load reads the head of
// the file, picks a class and lets its constructor parse the rest, or goes through Fallback back
// to GetShader for "Default". For drawing, BeginBatch comes first, then the QueueBuffer calls,
// then FlushBatch. The queues are links inside the shaders and records, so batching allocates
// nothing.
CShaderManager* g_pShaderManager = nullptr;

namespace {

const char kShaderManagerFile[] = ".\\Ostrel_src\\CShaderManager";

// Load has one case per value. A value without a case would leave the shader null there and be
// treated like an unknown type.
enum EShaderClass { DIFFUSE_SKIN, TEXTURE1_SKIN, TEXTURE1_SKIN_CUSTOM, TEXTURE1_STATIC, DIRECTIONAL_LIGHT };

struct SShaderType {
  const char* name;
  EShaderClass cls;
};

// Shader types of the ".mat" files, compared without regard to case.
const SShaderType kTypes[] = {
    {"DiffuseSkin", DIFFUSE_SKIN},
    {"Diffuse", DIFFUSE_SKIN},
    {"UnknownShader", DIFFUSE_SKIN},
    {"ShadowSkin", DIFFUSE_SKIN},
    {"AnimeSkin", TEXTURE1_SKIN},
    {"DirectionalLight", DIRECTIONAL_LIGHT},
    {"TotalClipSkin", TEXTURE1_SKIN},
    {"TotalClip", TEXTURE1_STATIC},
    {"Texture1", TEXTURE1_STATIC},
    {"Texture1Skin", TEXTURE1_SKIN},
    {"Texture1StaticSkin", TEXTURE1_SKIN},
    {"Texture1SpecularSkin", TEXTURE1_SKIN_CUSTOM},
    {"EnvMapSkin", TEXTURE1_SKIN},
};

const SShaderType* FindType(const char* word) {
  for (const SShaderType& t : kTypes)
    if (strcasecmp(t.name, word) == 0)
      return &t;
  return nullptr;
}

// While a material that failed fetches its folder's Default instead: its file and
// what was wrong, for the console line before "Default.mat not found!".
std::string g_fallbackFor;

// The part of a key after its last backslash.
const char* LastPart(const std::string& key) {
  // "A\\Default" gives "Default", and a key without a backslash is returned whole, so Load spots
  // the fallback material in either key form.
  size_t slash = key.rfind('\\');
  return key.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

CShaderManager::CShaderManager(const char* folder)
    : m_folder(folder ? folder : ""), m_shaders(CNameHash<CShader>::GetTableSize(20)) {}

CShaderManager::~CShaderManager() {
  // Each pass asks for the first entry again, because the entry just handled has been removed. The
  // value is fetched before Remove, while the entry still exists.
  while (auto* entry = m_shaders.GetNext(nullptr)) {
    CShader* shader = entry->value;
    m_shaders.Remove(entry->name.c_str());
    delete shader;
  }
}

CShader* CShaderManager::GetShader(const char* name) {
  // With folder "A\\" and name "Skin" the file is "A\\Skin.mat" either way, but the key is
  // "A\\Skin" with the flag set and "Skin" without it. Without it, a cached "Skin" answers for
  // whatever folder is current. The name must not be null.
  std::string key = m_bFolderInKey ? m_folder + name : std::string(name);
  g_pTextConsole->Printf("Shader:%s\n", key.c_str());
  if (CShader* shader = m_shaders.FindValue(key.c_str())) {
    ++shader->m_iRefCount;
    return shader;
  }
  std::string fileName = (m_bFolderInKey ? key : m_folder + key) + ".mat";
  return Load(key, fileName);
}

CShader* CShaderManager::Load(const std::string& key, const std::string& fileName) {
  bool isDefault = strcasecmp(LastPart(key), "Default") == 0;
  CShader* shader = nullptr;
  {
    CParser parser(fileName.c_str(), 256);
    if (parser.HasFailed()) {
      if (isDefault) {
        // Name the material that failed first, then the fallback that failed too.
        if (!g_fallbackFor.empty())
          g_pTextConsole->Printf("Material %s\n", g_fallbackFor.c_str());
        OSTREL_FATAL_AT(kShaderManagerFile, 76, "Default.mat not found!");
      }
      return Fallback(fileName + " " + (g_pFileOpener ? g_pFileOpener->GetOpenFailure() : std::string("not found")));
    }
    if (std::strcmp(parser.GetWord(), "MAT") != 0)
      OSTREL_FATAL_AT(kShaderManagerFile, 85, "%s not a MAT file", fileName.c_str());
    float version = parser.GetFloat();
    // The quoted text is read only to step over it: the type word follows, and the body after that
    // belongs to the constructor chosen below.
    parser.GetQuoted();
    const char* typeWord = parser.GetWord();
    const SShaderType* type = FindType(typeWord);
    if (!type) {
      // The fallback of an unusable Default material would be itself.
      if (isDefault)
        OSTREL_FATAL_AT(kShaderManagerFile, __LINE__, "%s: unknown type \"%s\"", fileName.c_str(), typeWord);
    } else {
      const char* k = key.c_str();
      switch (type->cls) {
        case DIFFUSE_SKIN:
          shader = new CShader_DiffuseSkin(k, &parser, version);
          break;
        case TEXTURE1_SKIN:
          shader = new CShader_Texture1Skin(k, &parser, version);
          break;
        case TEXTURE1_SKIN_CUSTOM:
          shader = new CShader_Texture1SkinCustom(k, &parser, version, "TextureSpecularSkin.vsh");
          break;
        case TEXTURE1_STATIC:
          shader = new CShader_Texture1Static(k, &parser, version);
          break;
        case DIRECTIONAL_LIGHT:
          shader = new CShader_DirectionalLight(k, &parser, version);
          break;
      }
    }
  }
  if (!shader)
    return Fallback(fileName + " has an unknown type");
  // Only a shader built here is added. A fallback result was entered under the Default key by its
  // own Load, so a failed name stays out of the table and its file is tried again on the next
  // request.
  m_shaders.Add(key.c_str(), shader);
  return shader;
}

// The request for Default passes through GetShader, so the caller gets a counted reference to
// release like any other. It cannot recurse further, since Load treats a failing Default as fatal.
// The previous failure text is put back afterwards.
CShader* CShaderManager::Fallback(const std::string& failure) {
  const std::string outer = g_fallbackFor;
  g_fallbackFor = failure;
  CShader* shader = GetShader("Default");
  g_fallbackFor = outer;
  return shader;
}

void CShaderManager::ReleaseShader(CShader* shader) {
  if (!shader || m_shaders.FindValue(shader->GetName()) != shader)
    OSTREL_FATAL_AT(kShaderManagerFile, 139, "%s", "");
  if (--shader->m_iRefCount > 0)
    return;
  // The name is the table key and is read from the shader, so removal has to precede the delete.
  m_shaders.Remove(shader->GetName());
  delete shader;
}

void CShaderManager::BeginBatch() {
  for (auto* e = m_shaders.GetNext(nullptr); e; e = m_shaders.GetNext(e))
    e->value->m_pQueue = nullptr;
}

// A record has a single link, so it may be queued only once per batch; pushing the current head
// again would link it to itself and FlushBatch would not end. It must also stay alive until the
// flush. Queuing A, B, C draws C, B, A.
void CShaderManager::QueueBuffer(CShader* shader, CShaderVertexData* data) {
  data->m_pNext = shader->m_pQueue;
  shader->m_pQueue = data;
}

void CShaderManager::FlushBatch() {
  for (auto* e = m_shaders.GetNext(nullptr); e; e = m_shaders.GetNext(e)) {
    CShader* shader = e->value;
    if (!shader->m_pQueue)
      continue;
    shader->Begin();
    for (CShaderVertexData* d = shader->m_pQueue; d; d = d->m_pNext)
      shader->Draw(d);
    shader->End();
  }
}
