/*
 * Reads each villager's tastes from XML and scores outfits against them. Load turns four short
 * strings per villager into numbers and stores them through SetPart. GetOpinion then averages the
 * scores of the four worn items, which ScorePart builds from how well the style is liked and how
 * near the colour is to the preferred one. Until Load succeeds, the constructor's neutral values
 * are used.
 */
#include "minigames/dressing/COpinionTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "resources/xml.h"

namespace {
const char kOpinionsFile[] = "DressingLuna\\Config\\Opinions.xml";
// Taste strings of the cloth groups, in group order.
const char* const kPartTags[COpinionTable::OUTFIT_PARTS] = {"Acc", "Top", "Bottom", "Shoes"};
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

float DecodeOpinionDigit(char c) {
  if (c >= '1' && c <= '9')
    return static_cast<float>(c - '0') / 12.0f;
  if (c == 'A' || c == 'a')
    return 10.0f / 12.0f;
  if (c == 'B' || c == 'b')
    return 11.0f / 12.0f;
  return 0.0f;
}

COpinionTable::COpinionTable() {
  for (COpinionRecord& record : m_aRecords)
    for (int p = 0; p < 4; ++p)
      for (int s = 0; s < 4; ++s) {
        record.base[p][s] = 0.5f;
        record.liked[p][s] = 0.0f;
      }
}

void COpinionTable::Load() {
  CXMLDocument doc;
  if (!doc.LoadFile(kOpinionsFile, true))
    return;
  const CXMLTag* opinions = doc.GetTag("Opinions");
  if (!opinions)
    return;
  int npc = 0;
  // Villagers are matched by position alone: the first child element is villager 0, whatever its
  // tag is called, so the order in the file matters.
  for (auto* node = opinions->GetChildren().GetNext(nullptr); node && npc < NPC_COUNT; node = node->next, ++npc) {
    for (int part = 0; part < OUTFIT_PARTS; ++part) {
      const char* taste = node->item->GetString(kPartTags[part], "2222");
      const size_t length = std::strlen(taste);
      for (int style = 0; style < 4; ++style) {
        const float value = static_cast<size_t>(style) < length ? DecodeOpinionDigit(taste[style]) : 0.0f;
        // One character sets both the liking of the style and the preferred colour: "6" gives 0.5
        // for each. A string shorter than four characters gives 0 for the styles it lacks.
        SetPart(npc, part, style, value, value);
      }
    }
  }
}

float COpinionTable::GetOpinion(int npc, const SOutfitRecord (&outfit)[OUTFIT_PARTS]) const {
  if (npc < 0 || npc >= NPC_COUNT)
    return 0.5f;
  return ScoreOutfit(m_aRecords[npc], outfit);
}

float COpinionTable::ScoreOutfit(const COpinionRecord& record, const SOutfitRecord (&outfit)[OUTFIT_PARTS]) {
  float sum = 0;
  for (const SOutfitRecord& item : outfit)
    sum += ScorePart(record, item.group, item.style, item.sector, item.blend);
  return 0.25f * sum;
}

float COpinionTable::ScorePart(const COpinionRecord& record, int part, int style, int sector, float blend) {
  if (part < 0 || part > 3 || style < 0 || style > 3)
    return 0.5f;
  // A sector from a damaged save still names one of the eight, as in the wardrobe.
  const int k = (sector % 8 + 8) % 8;
  // Sectors count against the position: sector 2 with blend 0.5 gives 5 x 0.125 + 0.0625 = 0.6875.
  // The cosine repeats after a whole turn, so 0.95 and 0.05 (d = 0.9) score like neighbours 0.1
  // apart without a wrap-round step.
  const float position = static_cast<float>(7 - k) * 0.125f + blend * 0.125f;
  const float d = std::fabs(record.liked[part][style] - position);
  return std::clamp(record.base[part][style] + 0.1f * std::cos(kTwoPi * d), 0.0f, 1.0f);
}

void COpinionTable::SetPart(int npc, int part, int style, float base, float liked) {
  if (npc < 0 || npc >= NPC_COUNT || part < 0 || part > 3 || style < 0 || style > 3)
    return;
  m_aRecords[npc].base[part][style] = base;
  m_aRecords[npc].liked[part][style] = liked;
}
