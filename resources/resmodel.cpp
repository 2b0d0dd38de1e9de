// Model resources: a model of the current model cache, read with its materials and
// textures from folders beside the model file.
#include <strings.h>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CGameData.h"
#include "resources/qwresource.h"

CModel* LoadResourceModel(const char* path, bool languageTextures) {
  std::string folder = path;
  size_t slash = folder.rfind('\\');
  folder.erase(slash == std::string::npos ? 0 : slash + 1);
  g_pShaderManager->SetFolder((folder + "Materials\\").c_str());
  if (g_pTextureManager) {
    std::string textures = folder + "Textures";
    if (languageTextures) {
      // A texture the language folder lacks comes from the plain folder, as every
      // other language variant falls back to the plain file.
      g_pTextureManager->SetFallbackPathPrefix((textures + "\\").c_str());
      textures += CGameData::GetInstance()->GetLanguageSuffix();
    }
    g_pTextureManager->SetPathPrefix((textures + "\\").c_str());
  }
  CModel* model = g_pModelManager->GetModel(path);
  g_pShaderManager->SetFolder("");
  if (g_pTextureManager) {
    g_pTextureManager->SetPathPrefix("");
    g_pTextureManager->SetFallbackPathPrefix("");
  }
  return model;
}

CModelRes::CModelRes(const char* name, const char* path, bool languageTextures, bool isStatic, bool useAlternative)
    : CQWResource(name, path),
      m_bLanguageTextures(languageTextures),
      m_bStatic(isStatic),
      m_bUseAlternative(useAlternative) {
  m_pModel = LoadResourceModel(path, languageTextures);
  if (!m_pModel)
    OSTREL_FATAL_AT(".\\resmodel", 69, "Could not load model %s", path);
}

CModelRes::~CModelRes() {
  if (m_pModel && g_pModelManager)
    g_pModelManager->ReleaseModel(m_pModel);
}

bool CModelRes::Reload() {
  m_pModel = LoadResourceModel(m_strFile.c_str(), m_bLanguageTextures);
  return m_pModel != nullptr;
}

CQWResource* CModelResGroup::CreateFromXml(const CXMLTag* entry) {
  // "texture": the textures come from a language folder; "all": the model file
  // itself may have a language variant of its folder.
  const char* language = entry->GetString("Multilanguage", "");
  std::string file = entry->GetString("File", "");
  if (strcasecmp(language, "all") == 0)
    file = MakeLanguageFolderFileName(file);
  return CreateNamed(entry, file, [entry, language](const char* name, const std::string& file) {
    std::string path = file.substr(0, file.find('.'));
    return new CModelRes(name, path.c_str(), strcasecmp(language, "texture") == 0, entry->GetBool("Static", true),
                         entry->GetBool("UseAlternative", false));
  });
}
