// Animation resources: a keyframed animator, plain or as offsets from a reference frame.
#include <cstring>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"

// Turns XML entries into animation resources, each owning one animator from construction to
// destruction. The group works out the file name, then hands CreateNamed a lambda that reads the
// remaining options and builds the resource. The delta flag picks the animator class, and only the
// offset kind is given the reference frame.
CAnimRes::CAnimRes(const char* name, const char* file, bool delta, bool repeat, int referenceFrame)
    : CQWResource(name, file), m_bDelta(delta), m_bRepeat(repeat), m_iReferenceFrame(referenceFrame) {
  if (delta)
    m_pAnimator = new CAnimator_KeyframedOffset(file, referenceFrame);
  else
    m_pAnimator = new CAnimator_Keyframed(file);
  if (!m_pAnimator)
    OSTREL_FATAL_AT(".\\resanim", 20, "Could not load anim, %s", name);
}

CAnimRes::~CAnimRes() { delete m_pAnimator; }

CQWResource* CAnimResGroup::CreateFromXml(const CXMLTag* entry) {
  std::string file = entry->GetString("File", "");
  if (entry->GetBool("Multilanguage", false))
    file = MakeLanguageFolderFileName(file);
  return CreateNamed(entry, file, [entry](const char* name, const std::string& file) {
    // The reference frame is matched with letter case: "Last" is not "last".
    const char* frame = entry->GetString("UseFrame", "first");
    // A UseFrame that is missing, not text or unrecognised ends as ANIM_REFERENCE_FIRST.
    int reference = std::strcmp(frame, "file") == 0   ? ANIM_REFERENCE_FILE
                    : std::strcmp(frame, "last") == 0 ? ANIM_REFERENCE_LAST
                                                      : ANIM_REFERENCE_FIRST;
    // An entry with neither tag gives a plain animation that repeats.
    return new CAnimRes(name, file.c_str(), entry->GetBool("Delta", false), entry->GetBool("Repeat", true),
                        reference);
  });
}
