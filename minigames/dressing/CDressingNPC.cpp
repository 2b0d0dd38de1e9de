/*
 * Reads the villagers' records for the opinion board from an XML file, one child element per
 * record in file order, and puts the offer of a mini-game out of reach while that game is locked.
 */
#include "minigames/dressing/CDressingNPC.h"

#include <cstring>

#include "effects/EffectSupport.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "minigames/dressing/CDressingLuna.h"
#include "resources/xml.h"

namespace {
const char kOpinionsFile[] = "DressingLuna\\Config\\Opinions.xml";
}  // namespace

void CDressingLuna::LoadNPCRecords(CDressingNPC (&npcs)[12]) {
  CXMLDocument doc;
  if (!doc.LoadFile(kOpinionsFile, true))
    return;
  const CXMLTag* opinions = doc.GetTag("Opinions");
  if (!opinions)
    return;
  int i = 0;
  for (auto* node = opinions->GetChildren().GetNext(nullptr); node && i < 12; node = node->next, ++i) {
    const CXMLTag* v = node->item;
    CDressingNPC& npc = npcs[i];
    // Names longer than the record holds are cut.
    std::strncpy(npc.m_szName, v->GetString("Name", "Unknown"), CDressingNPC::NAME_SIZE - 2);
    // strncpy leaves a cut name without a terminator, so one is set by hand at index 254.
    npc.m_szName[CDressingNPC::NAME_SIZE - 2] = '\0';
    npc.m_pPortrait = FindEffectTextureOrNull(v->GetString("FileName", "Unknown"));
    const char* icon = v->GetString("Minigame", "");
    npc.m_pGameIcon = *icon ? FindEffectTextureOrNull(icon) : nullptr;
    // The file gives moods in hundredths: the default 35 becomes 0.35, on the 0 to 1 scale of the
    // opinions.
    npc.m_fGameMood = v->GetFloat("GameMood", 35) * 0.01f;
    const char* game = v->GetString("RealMiniGame", nullptr);
    // The game's lock in the running game's save record, not the main menu's.
    const CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
    // NEVER is 2 while the board clamps opinions to 1, so a locked game keeps its icon but the
    // icon is never lit.
    if (game && GetGameLockFlag(live.Region(CSaveSlot::OFS_GAME_LOCKS), game) != 0)
      npc.m_fGameMood = CDressingNPC::NEVER;
  }
}
