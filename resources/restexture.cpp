// Texture resources: a texture of the current texture manager by name.
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"

// Holds one texture obtained from the current texture manager by file and kind. Both are kept so
// that Reload can repeat the request, and the destructor returns the texture if a manager still
// exists.
CTexRes::CTexRes(const char* name, const char* file, int kind) : CQWResource(name, file), m_iKind(kind) {
  m_pTexture = g_pTextureManager->GetTexture(file, kind);
  if (!m_pTexture)
    OSTREL_FATAL_AT(".\\restexture", 12, "Could not load texture %s", name);
}

CTexRes::~CTexRes() {
  if (m_pTexture && g_pTextureManager)
    g_pTextureManager->ReleaseTexture(m_pTexture);
}

bool CTexRes::Reload() {
  // Failure is not fatal here, unlike in the constructor: the pointer becomes null, which the
  // destructor skips.
  m_pTexture = g_pTextureManager->GetTexture(m_strFile.c_str(), m_iKind);
  return m_pTexture != nullptr;
}

CQWResource* CTexResGroup::CreateFromXml(const CXMLTag* entry) {
  return CreateNamed(entry, MakeLanguageFileName(entry), [entry](const char* name, const std::string& file) {
    return new CTexRes(name, file.c_str(), entry->GetBool("Mem", false) ? 2 : 1);
  });
}
