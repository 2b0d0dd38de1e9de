// The river figure of play behind the river's command interface.
#include "world/CRiverGirlCommands.h"

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/xml.h"
#include "world/CCompositeRiverGirl.h"
#include "world/ClothReaders.h"

namespace {
// Builds the composite river girl from the currently chosen outfit and passes the river's requests
// on to it. The constructor does the real work, resolving one model file per outfit part before a
// single Load call. After that the methods mostly forward, adding only defaults for a missing
// model and turning left or right into a sign. Movement requests are queued in the composite and
// progress through Update.
const char kFile[] = "rivergirlcommands";
const char kModelsFile[] = "DressingLuna\\Config\\cloth_models.xml";
}  // namespace

// For each part, the current style gives a model name and the Clothes tag gives that name's file.
// A missing document, tag, name or file is fatal.
CCompositeRiverGirlCommands::CCompositeRiverGirlCommands() : m_pGirl(std::make_unique<CCompositeRiverGirl>()) {
  CXMLDocument doc;
  if (!doc.LoadFile(kModelsFile, true))
    OSTREL_FATAL_AT(kFile, __LINE__, "Could not load girl models");
  const CXMLTag* clothes = doc.GetTag("Clothes");
  if (!clothes)
    OSTREL_FATAL_AT(kFile, __LINE__, "Could not load girl models: no Clothes in %s", kModelsFile);
  std::array<std::string, CCompositeRiverGirl::kParts> models;
  for (int i = 0; i < CCompositeRiverGirl::kParts; ++i) {
    const char* name = GetClothModelName(i, GetClothStyle(i));
    const char* file = name ? FindClothModelFile(clothes, name) : nullptr;
    if (!file)
      OSTREL_FATAL_AT(kFile, __LINE__, "Could not load girl models: no %s", name ? name : "model name");
    // Copied into a string, so the path does not depend on the XML document, which is gone when
    // the constructor returns.
    models[static_cast<size_t>(i)] = file;
  }
  m_pGirl->Load(models);
}

// Defined here because unique_ptr needs the complete CCompositeRiverGirl to delete it, and the
// header only declares that class.
CCompositeRiverGirlCommands::~CCompositeRiverGirlCommands() = default;

QVec3 CCompositeRiverGirlCommands::GetPosition() const {
  CModelInstance* m = m_pGirl->GetModelInstance();
  // Without a model instance the origin is returned, so a caller cannot tell this from a figure
  // standing there.
  return m ? m->m_vPosition : QVec3(0, 0, 0);
}

QMatrix CCompositeRiverGirlCommands::GetOrientation() const {
  QMatrix out;
  // Identity is the answer when there is no model instance.
  MatrixIdentity(&out);
  if (CModelInstance* m = m_pGirl->GetModelInstance())
    out = m->m_mRotation;
  // Clears the translation row so that callers get orientation alone; position comes from
  // GetPosition.
  out._41 = out._42 = out._43 = 0;
  return out;
}

void CCompositeRiverGirlCommands::SetPosition(const QVec3& position) { m_pGirl->SetPosition(position); }
void CCompositeRiverGirlCommands::SetOrientation(const QMatrix& orientation) { m_pGirl->SetRotation(orientation); }
void CCompositeRiverGirlCommands::SetVisible(bool visible) { m_pGirl->SetVisible(visible); }
void CCompositeRiverGirlCommands::SetPathMesh(CPathMesh* mesh) { m_pGirl->SetPathMesh(mesh); }
void CCompositeRiverGirlCommands::SnapToGround() { m_pGirl->SnapToGround(); }
void CCompositeRiverGirlCommands::Move(float metres) { m_pGirl->AddMove(metres); }
void CCompositeRiverGirlCommands::Turn(float angle) { m_pGirl->AddTurn(angle); }
void CCompositeRiverGirlCommands::TurnToward(const QVec3& direction) { m_pGirl->TurnToward(direction); }
void CCompositeRiverGirlCommands::JumpTo(const QVec3& point) { m_pGirl->AddJump(point); }
void CCompositeRiverGirlCommands::Balance() { m_pGirl->AddBalance(); }
// The composite takes the side as a signed number: left is -1, right is +1.
void CCompositeRiverGirlCommands::Fall(bool left) { m_pGirl->AddFall(left ? -1.0f : 1.0f); }
// Uses the same sign as Fall. The reference is passed on as a pointer, so it has to stay valid
// while the sink runs.
void CCompositeRiverGirlCommands::Sink(bool left, const QVec3* reference) {
  m_pGirl->AddSink(left ? -1.0f : 1.0f, reference);
}
bool CCompositeRiverGirlCommands::IsIdle() const { return m_pGirl->IsQueueEmpty(); }
void CCompositeRiverGirlCommands::ClearCommands() { m_pGirl->ClearQueue(); }
void CCompositeRiverGirlCommands::Update(float dt) { m_pGirl->Update(dt); }
CModelInstance* CCompositeRiverGirlCommands::GetModelInstance() const { return m_pGirl->GetModelInstance(); }
void CCompositeRiverGirlCommands::SetViewProj(const QMatrix* viewProjection, CLightPair* lights) {
  m_pGirl->SetViewProj(viewProjection, lights);
}
void CCompositeRiverGirlCommands::Submit(CSmartRenderer* renderer) { m_pGirl->SubmitToRenderer(renderer); }
