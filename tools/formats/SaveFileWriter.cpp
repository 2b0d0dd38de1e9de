// The save file, laid out field by field from its format.
#include "tools/formats/SaveFileWriter.h"

#include <cstring>

#include "tools/formats/ByteWriter.h"

namespace {
void Put(std::string* data, size_t offset, const std::string& bytes) { data->replace(offset, bytes.size(), bytes); }

std::string IntBytes(int32_t value) { return CByteWriter().I32(value).Data(); }
}  // namespace

std::string MakeDefaultSaveSlot() {
  CByteWriter w;
  w.F32(10).F32(200).F32(10);  // heroine position
  w.F32(1).F32(0).F32(0);      // facing
  w.F32(11).F32(199).F32(10);  // camera position
  w.F32(1).F32(0).F32(0);      // camera direction
  w.PadTo(80);                 // mode name, empty
  w.I32(1);                    // mode save state: sector 1
  w.PadTo(48084);              // script variables, traders' stocks: empty
  // Pet record: six statistics and attack levels, skill points, experience,
  // rotation, three jewelry slots, alignment, ten learned perks, mood, food.
  for (int i = 0; i < 6; ++i)
    w.I32(1);
  w.I32(0).F32(0).I32(0);
  w.PadTo(48084 + 232);
  for (int i = 0; i < 10; ++i)
    w.I32(-1);
  w.F32(1).F32(1);
  w.I32(0);          // pet level
  w.PadTo(49212);    // inventory, money and the statistics
  // Dressing state: 16 flags, four cloth groups, twelve moods.
  for (int i = 0; i < 16; ++i)
    w.U8(1);
  for (int group = 0; group < 4; ++group)
    w.I32(group).I32(0).I32(0).F32(1).U8(1).U8(0).U8(0).U8(0);
  const float moods[12] = {0.2f, 0.29f, 1.0f, 0.5f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
  for (float mood : moods)
    w.F32(mood);
  w.I32(1).I32(1);  // lab-cleaning and invention levels
  w.PadTo(49364 + 480);
  w.U8(1).U8(0).U8(0).U8(0);  // plasma balls switched on
  w.U8(0);                    // sector 1 open
  for (int i = 0; i < 5; ++i)
    w.U8(1);
  w.U8(0).U8(0);  // pet owned, evil parrots
  w.PadTo(49920);  // description
  for (int i = 0; i < 6; ++i)
    w.U8(1);  // game locks
  w.U8(0).U8(0);
  w.I32(2);  // locked outfits
  w.PadTo(53232);  // minimap marks
  w.I32(0).I32(-1).I32(0);  // difficulty, assigned quest, active mission
  w.PadTo(53324);  // NPC records, sectors visited
  for (int i = 0; i < 24; ++i)
    w.I32(30);
  w.U8(0).U8(0).U8(0).U8(0);  // unused slot
  for (int i = 0; i < 30; ++i)
    w.CString("AAA").I32(0);
  return w.Data();
}

uint32_t SaveChecksum(const std::string& bytes) {
  uint32_t s = 0;
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    uint64_t t = static_cast<uint64_t>(s) * 32 + static_cast<uint8_t>(bytes[i]) + 1;
    s = static_cast<uint32_t>(t) ^ static_cast<uint32_t>(t >> 32);
  }
  return s ^ static_cast<uint32_t>(bytes.size());
}

CSaveFileBuilder::CSaveFileBuilder() {
  CByteWriter w;
  std::string slot = MakeDefaultSaveSlot();
  for (int i = 0; i < 5; ++i)
    w.Bytes(slot);
  w.I32(5).I32(5);  // sound, music
  w.U8(0).U8(0).U8(0).U8(0);  // widescreen, reserved, padding
  for (int i = 0; i < 11; ++i)
    w.U8(1);  // six game locks, five bonus locks
  w.PadTo(VERSION);  // tutorials unseen
  w.I32(105);
  const int scores[7][5] = {{1800, 1350, 1200, 800, 400}, {1600, 1400, 1000, 700, 200},
                            {1800, 1500, 1200, 850, 500}, {1600, 1200, 1000, 500, 400},
                            {1700, 1400, 1100, 700, 300}, {1500, 1300, 1100, 700, 300},
                            {1600, 1400, 1100, 700, 400}};
  const char* names[5] = {"LUN", "KOM", "MAT", "ORI", "TIA"};
  for (const auto& table : scores)
    for (int entry = 0; entry < 5; ++entry)
      w.CString(names[entry]).I32(table[entry]);
  w.PadTo(FILE_SIZE);
  m_data = w.Data();
}

CSaveFileBuilder& CSaveFileBuilder::Int(size_t offset, int32_t value) {
  Put(&m_data, offset, IntBytes(value));
  return *this;
}

CSaveFileBuilder& CSaveFileBuilder::Float(size_t offset, float value) {
  Put(&m_data, offset, CByteWriter().F32(value).Data());
  return *this;
}

CSaveFileBuilder& CSaveFileBuilder::Byte(size_t offset, uint8_t value) {
  m_data[offset] = static_cast<char>(value);
  return *this;
}

CSaveFileBuilder& CSaveFileBuilder::Text(size_t offset, size_t size, const std::string& text) {
  std::string field = text.substr(0, size);
  field.resize(size, '\0');
  Put(&m_data, offset, field);
  return *this;
}

CSaveFileBuilder& CSaveFileBuilder::Settings(int sound, int music, bool widescreen) {
  return Int(SOUND, sound).Int(MUSIC, music).Byte(WIDESCREEN, widescreen ? 1 : 0);
}

CSaveFileBuilder& CSaveFileBuilder::HiScore(int table, int entry, const std::string& name, int score) {
  size_t at = HISCORES + table * 40 + entry * 8;
  return Text(at, 4, name.substr(0, 3)).Int(at + 4, score);
}

CSaveFileBuilder& CSaveFileBuilder::UsedSlot(int slot, int money, int minutesPlayed, int petLevel, bool petOwned) {
  return Byte(SlotOffset(slot, SLOT_USED), 1)
      .Int(SlotOffset(slot, SLOT_MONEY), money)
      .Int(SlotOffset(slot, SLOT_MINUTES), minutesPlayed)
      .Int(SlotOffset(slot, SLOT_PET_LEVEL), petLevel)
      .Byte(SlotOffset(slot, SLOT_PET_OWNED), petOwned ? 1 : 0);
}

uint32_t CSaveFileBuilder::Checksum() const { return SaveChecksum(m_data); }

std::string CSaveFileBuilder::Bytes() const { return BytesWithChecksum(Checksum()); }

std::string CSaveFileBuilder::BytesWithChecksum(uint32_t checksum) const {
  std::string bytes = m_data;
  Put(&bytes, CHECKSUM, IntBytes(static_cast<int32_t>(checksum)));
  return bytes;
}
