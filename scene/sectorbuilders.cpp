/*
 * Turns groups of level dummies into the decoration objects of a sector. Build runs the reader for
 * its kind, which checks the group and fills a plain description; the factory makes an object from
 * that, and Keep appends it to the sector's matching array. Most readers first split the group
 * into headers, which hold shared settings, and members, which describe single sprites, quads,
 * jets or points. Every dummy in a group must have a property set, because the readers use it
 * without a check. The builders are registered by address, so the object holding them must outlive
 * its registration, which its destructor ends.
 */
#include "scene/sectorbuilders.h"

#include <cstring>

#include "scene/property.h"

// Halves the three components and fixes the fourth at 128: "200 100 50" gives (100, 50, 25, 128).
// With null or any other number of tokens *colour is left untouched, and callers rely on that by
// storing their fallback in it beforehand.
bool ReadEffectColour(const char* value, QVec4* colour) {
  if (!value)
    return false;
  CTagScanner scanner;
  if (scanner.Split(value, " ") != 3)
    return false;
  *colour = QVec4(TextToFloat(scanner.Get(0).c_str()) / 2, TextToFloat(scanner.Get(1).c_str()) / 2,
                  TextToFloat(scanner.Get(2).c_str()) / 2, 128);
  return true;
}

std::string TextureBaseName(const char* fileName) {
  std::string name = fileName ? fileName : "";
  // Cuts at the last dot, so "a.b.tga" becomes "a.b"; a name without a dot is kept whole and null
  // gives an empty string.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    name.erase(dot);
  return name;
}

namespace {

// Already on the halved scale of ReadEffectColour: it equals an "RGB" of "160 160 160".
const QVec4 kDefaultColour(80, 80, 80, 128);

bool IsHeader(const CSceneDummy* dummy, const char* kind) {
  // Both the name and the kind match in any letter case, and all "loader" properties of the dummy
  // are tried, not just the first.
  return !dummy->properties->FindAllWithValue("loader", kind).empty();
}

// The headers of a kind (read in group order, the last one giving position and
// property set) and the members (every other dummy, earlier headers included).
struct SSplit {
  std::vector<const CSceneDummy*> headers;
  std::vector<const CSceneDummy*> members;
  const CSceneDummy* header = nullptr;
};

// Takes two passes because the last header is known only once the whole group has been seen. For
// header A, plain B, header C the result is headers {A, C}, header C and members {A, B}. The lists
// are appended to, so pass a fresh SSplit.
bool SplitGroup(const CDummyGroup& group, const char* kind, SSplit* split) {
  int last = -1;
  for (size_t i = 0; i < group.size(); ++i)
    if (IsHeader(group[i], kind)) {
      split->headers.push_back(group[i]);
      last = static_cast<int>(i);
    }
  if (last < 0)
    return false;
  split->header = group[static_cast<size_t>(last)];
  for (size_t i = 0; i < group.size(); ++i)
    if (static_cast<int>(i) != last)
      split->members.push_back(group[i]);
  return true;
}

// Header values, a later header's values replacing the earlier ones.
class CHeaderReader {
 public:
  // Keeps a reference only, so the split must outlive the reader.
  explicit CHeaderReader(const SSplit& split) : m_split(split) {}
  // Walks all the headers without stopping, so the last one holding the key wins: "Fov" 40 in the
  // first and 60 in the last gives 60, and 40 if the last has none. Within one header the first
  // duplicate counts. The text belongs to the property, so it must not be freed here.
  const char* Value(const char* key) const {
    const char* value = nullptr;
    for (const CSceneDummy* header : m_split.headers)
      if (const CProperty* p = header->properties->Find(key))
        value = p->GetValue();
    return value;
  }
  // A key with an empty value still counts as present, because GetValue answers "" and not null.
  bool Has(const char* key) const { return Value(key) != nullptr; }
  bool HasAll(std::initializer_list<const char*> keys) const {
    for (const char* key : keys)
      if (!Has(key))
        return false;
    return true;
  }
  float Float(const char* key, float fallback) const {
    const char* v = Value(key);
    return v ? TextToFloat(v) : fallback;
  }
  int Int(const char* key, int fallback) const {
    const char* v = Value(key);
    return v ? TextToInt(v) : fallback;
  }
  bool Bool(const char* key) const {
    const char* v = Value(key);
    // The value is compared exactly, unlike the key: "True" reads as false.
    return v && std::strcmp(v, "true") == 0;
  }
  QVec4 Colour(const QVec4& fallback) const {
    QVec4 colour = fallback;
    // A later "RGB" that does not have three parts leaves the colour of an earlier header
    // standing.
    for (const CSceneDummy* header : m_split.headers)
      if (const CProperty* p = header->properties->Find("RGB"))
        ReadEffectColour(p->GetValue(), &colour);
    return colour;
  }

 private:
  const SSplit& m_split;
};

const char* MemberValue(const CSceneDummy* member, const char* key) {
  const CProperty* p = member->properties->Find(key);
  return p ? p->GetValue() : nullptr;
}

QVec4 MemberColour(const CSceneDummy* member, const QVec4& fallback) {
  QVec4 colour = fallback;
  // A member without "RGB" passes null here, which keeps the fallback.
  ReadEffectColour(MemberValue(member, "RGB"), &colour);
  return colour;
}

}  // namespace

bool ReadNiceObject3(const CDummyGroup& group, SNiceObject3Desc* out) {
  SSplit split;
  // A single header alone is refused, but two headers are enough, since the earlier one counts as
  // a member.
  if (!SplitGroup(group, "NiceObject3", &split) || split.members.empty())
    return false;
  const CHeaderReader header(split);
  if (!header.Has("TextureName"))
    return false;
  out->position = split.header->position;
  out->header = split.header->properties;
  out->reflected = header.Bool("Reflected");
  (void)header.Has("BadTree");
  out->visibleDistance = header.Float("VisibleDistance", 0);
  out->startFade = header.Float("StartFade", 0);
  // Kept apart from the value so that a missing "Fov" can be told from one of 0.
  out->hasFov = header.Has("Fov");
  out->fov = header.Float("Fov", 0);
  out->texture = TextureBaseName(header.Value("TextureName"));
  // Resolved before the loop because it is the fallback for members without a colour of their own.
  const QVec4 colour = header.Colour(kDefaultColour);
  out->sprites.clear();
  for (const CSceneDummy* m : split.members) {
    const char* width = MemberValue(m, "width");
    const char* height = MemberValue(m, "height");
    const char* speed = MemberValue(m, "RotationSpeed");
    // An incomplete member is dropped without failing the group, so this reader can answer true
    // with no sprites at all; Build checks for that.
    if (!width || !height || !speed)
      continue;
    out->sprites.push_back({m->position, TextToInt(width), TextToInt(height), TextToFloat(speed), MemberColour(m, colour)});
  }
  return true;
}

// The keys every sprite-sheet decoration requires in its header (distances, texture
// and sheet size); false when one is missing.
template <class Desc>
bool ReadSheetHeader(const CHeaderReader& header, Desc* out) {
  // The check runs before the first write, so on failure *out is unchanged; once it passes, the
  // zero fallbacks below are not used. Desc can be any struct with these five fields.
  if (!header.HasAll({"VisibleDistance", "StartFade", "TextureName", "SpriteColumns", "SpriteRows"}))
    return false;
  out->visibleDistance = header.Float("VisibleDistance", 0);
  out->startFade = header.Float("StartFade", 0);
  out->texture = TextureBaseName(header.Value("TextureName"));
  out->columns = header.Int("SpriteColumns", 0);
  out->rows = header.Int("SpriteRows", 0);
  return true;
}

bool ReadNiceObjectGrass(const CDummyGroup& group, SNiceObjectGrassDesc* out) {
  SSplit split;
  if (!SplitGroup(group, "NiceObjectGrass", &split) || split.members.empty())
    return false;
  const CHeaderReader header(split);
  if (!ReadSheetHeader(header, out))
    return false;
  out->position = split.header->position;
  out->header = split.header->properties;
  out->reflected = header.Bool("Reflected");
  const float swing = header.Float("Swing", 0);
  const QVec4 colour = header.Colour(kDefaultColour);
  out->sprites.clear();
  for (const CSceneDummy* m : split.members) {
    const char* width = MemberValue(m, "width");
    const char* height = MemberValue(m, "height");
    const char* number = MemberValue(m, "SpriteNumber");
    if (!width || !height || !number)
      continue;
    // A member's own "Swing" overrides the header's, even with 0; the header's value, or 0 without
    // one, serves the rest.
    const char* ownSwing = MemberValue(m, "Swing");
    out->sprites.push_back({m->position, TextToInt(width), TextToInt(height), TextToInt(number),
                            ownSwing ? TextToFloat(ownSwing) : swing, MemberColour(m, colour)});
  }
  return true;
}

bool ReadWaterFall(const CDummyGroup& group, SWaterFallDesc* out) {
  static const char* const kMarkers[3] = {"WaterFall_Left", "WaterFall_Right", "WaterFall_Bottom"};
  QVec3 at[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  int count = 0;
  float scale = 1;
  // There is no header here: the three dummies are known by which marker property they carry,
  // whatever its value, and may come in any order.
  for (const CSceneDummy* d : group)
    for (int i = 0; i < 3; ++i)
      if (d->properties->Find(kMarkers[i])) {
        ++count;
        at[i] = d->position;
        // The last marker in group order decides the scale; it gives 1 if it has no
        // "ParticleScale".
        scale = d->properties->GetFloat("ParticleScale", 1);
      }
  // Any other number of marker hits, such as a fourth one, refuses the group.
  if (count != 3)
    return false;
  const QVec3& left = at[0];
  const QVec3& right = at[1];
  const QVec3& bottom = at[2];
  // With left (0, 0, 100), right (40, 0, 100) and bottom (20, 30, 0) the height is 100, the width
  // 40 and across (1, 0, 0). The base is the midpoint of the top edge dropped to the bottom's
  // height, (20, 0, 0), so the flow direction is (0, 1, 0) and the reach 30.
  out->height = left.z - bottom.z;
  const QVec3 span = right - left;
  out->width = Vec3Length(&span);
  Vec3Normalize(&out->across, &span);
  out->base = QVec3(left.x + (right.x - left.x) / 2, left.y + (right.y - left.y) / 2, bottom.z);
  // z is zeroed so that reach and flow measure only the horizontal distance from the base to the
  // bottom marker.
  const QVec3 flow(bottom.x - out->base.x, bottom.y - out->base.y, 0);
  out->reach = Vec3Length(&flow);
  Vec3Normalize(&out->flow, &flow);
  out->particleScale = scale;
  return true;
}

bool ReadStaticQuad(const CDummyGroup& group, SStaticQuadDesc* out) {
  SSplit split;
  if (!SplitGroup(group, "StaticQuad", &split) || split.members.empty())
    return false;
  const CHeaderReader header(split);
  if (!ReadSheetHeader(header, out))
    return false;
  out->position = split.header->position;
  const QVec4 colour = header.Colour(kDefaultColour);
  out->quads.clear();
  for (const CSceneDummy* m : split.members) {
    const char* width = MemberValue(m, "width");
    const char* height = MemberValue(m, "height");
    const char* number = MemberValue(m, "SpriteNumber");
    if (!width || !height || !number)
      continue;
    // Each quad keeps the rotation of its own dummy, and a missing repeat count means 1.
    out->quads.push_back({m->position, TextToInt(width), TextToInt(height), m->rotation, TextToInt(number),
                          MemberColour(m, colour), m->properties->GetFloat("RepeatU", 1.0f),
                          m->properties->GetFloat("RepeatV", 1.0f)});
  }
  return true;
}

bool ReadWaterSputter(const CDummyGroup& group, SWaterSputterDesc* out) {
  SSplit split;
  if (!SplitGroup(group, "WaterSputter", &split) || split.members.empty())
    return false;
  const CHeaderReader header(split);
  if (!ReadSheetHeader(header, out))
    return false;
  out->position = split.header->position;
  out->jets.clear();
  for (const CSceneDummy* m : split.members) {
    const char* width = MemberValue(m, "width");
    const char* height = MemberValue(m, "height");
    // Sizes are read as floats here, so fractions survive, unlike the whole-number sprite and quad
    // sizes.
    if (width && height)
      out->jets.push_back({m->position, TextToFloat(width), TextToFloat(height)});
  }
  return true;
}

bool ReadButterFly(const CDummyGroup& group, SButterFlyDesc* out) {
  SSplit split;
  // A header without members is accepted here, and the header has no required keys: the count
  // defaults to 1 and the distance to 10000. Build still turns down a description without points.
  if (!SplitGroup(group, "ButterFly", &split))
    return false;
  const CHeaderReader header(split);
  out->position = split.header->position;
  out->count = header.Int("ButterFlyCount", 1);
  out->visibleDistance = header.Float("VisibleDistance", 10000);
  // Butterflies draw in full colour: the header's "RGB" is not theirs to read.
  out->colour = QVec4(128, 128, 128, 128);
  out->points.clear();
  for (const CSceneDummy* m : split.members) {
    const char* radius = MemberValue(m, "radius");
    // The marker's value does not matter, only its presence; a point also needs a radius.
    if (m->properties->Find("ButterFlyPoint") && radius)
      out->points.push_back({m->position, TextToFloat(radius)});
  }
  return true;
}

bool ReadVolumeLight(const CDummyGroup& group, SVolumeLightDesc* out) {
  SSplit split;
  if (!SplitGroup(group, "VolumeLight", &split) || split.members.empty())
    return false;
  const CHeaderReader header(split);
  // These keys may be spread over several headers, since each is looked up in all of them.
  if (!header.HasAll({"MaxVisibleDistance", "MinVisibleDistance", "MaxStartFade", "MinStartFade", "radius",
                      "TextureNameLight", "TextureNameSpot"}))
    return false;
  const CSceneDummy* spot = nullptr;
  // The loop does not stop at a match, so the last member with a "radius" becomes the spot. Its
  // radius is separate from the header's own, which goes into out->radius.
  for (const CSceneDummy* m : split.members)
    if (m->properties->Find("radius"))
      spot = m;
  if (!spot)
    return false;
  out->spotPosition = spot->position;
  out->spotRadius = spot->properties->GetFloat("radius", 0);
  out->position = split.header->position;
  out->radius = header.Float("radius", 0);
  out->textureLight = TextureBaseName(header.Value("TextureNameLight"));
  out->textureSpot = TextureBaseName(header.Value("TextureNameSpot"));
  out->minVisibleDistance = header.Float("MinVisibleDistance", 0);
  out->minStartFade = header.Float("MinStartFade", 0);
  out->maxVisibleDistance = header.Float("MaxVisibleDistance", 0);
  out->maxStartFade = header.Float("MaxStartFade", 0);
  return true;
}

// ---------------------------------------------------------------- builders

CSectorEffectBuilders::CSectorEffectBuilders(CSectorEffectFactory* factory) {
  // Each slot learns its own kind because Build has nothing else to tell it which reader to run.
  for (int kind = 0; kind < CLevelLoaderSector::EFFECT_KIND_COUNT; ++kind) {
    m_builders[kind].factory = factory;
    m_builders[kind].kind = kind;
  }
}

CSectorEffectBuilders::~CSectorEffectBuilders() { Uninstall(); }

void CSectorEffectBuilders::Install() {
  // Registers addresses inside this object, replacing whatever builder was set for each kind.
  for (int kind = 0; kind < CLevelLoaderSector::EFFECT_KIND_COUNT; ++kind)
    CLevelLoaderSector::SetEffectBuilder(kind, &m_builders[kind]);
}

void CSectorEffectBuilders::Uninstall() {
  // Clears a slot only while it still points at this object's builder, so one installed later by
  // someone else stays in place.
  for (int kind = 0; kind < CLevelLoaderSector::EFFECT_KIND_COUNT; ++kind)
    if (CLevelLoaderSector::GetEffectBuilder(kind) == &m_builders[kind])
      CLevelLoaderSector::SetEffectBuilder(kind, nullptr);
}

namespace {

// Keeps what the factory made; false when it made nothing.
bool Keep(CNiceObjectBase* object, std::vector<CNiceObjectBase*>* array) {
  // A null from the factory is not stored, so the sector arrays filled here hold no null entries
  // from it.
  if (!object)
    return false;
  array->push_back(object);
  return true;
}

}  // namespace

// True means that the main object was made and stored; a group that cannot be read or yields no
// object gives false.
bool CSectorEffectBuilders::CKindBuilder::Build(CLevelLoaderSector* sector, CDummyGroup* group) {
  switch (kind) {
    case CLevelLoaderSector::EFFECT_NICEOBJECT3: {
      SNiceObject3Desc desc;
      if (!ReadNiceObject3(*group, &desc))
        return false;
      // The companion stays even when the main object gets no sprite.
      if (desc.reflected)
        Keep(factory->CreateNiceObject3(desc, true), &sector->m_reflected);
      // The emptiness test comes first, so the factory is not asked for a main object without
      // sprites. False can therefore be returned although a reflected companion was stored.
      return !desc.sprites.empty() && Keep(factory->CreateNiceObject3(desc, false), &sector->m_niceObjects);
    }
    case CLevelLoaderSector::EFFECT_NICEOBJECTGRASS: {
      SNiceObjectGrassDesc desc;
      if (!ReadNiceObjectGrass(*group, &desc))
        return false;
      if (desc.reflected)
        Keep(factory->CreateNiceObjectGrass(desc, true), &sector->m_reflected);
      return !desc.sprites.empty() && Keep(factory->CreateNiceObjectGrass(desc, false), &sector->m_grass);
    }
    case CLevelLoaderSector::EFFECT_WATERFALL: {
      SWaterFallDesc desc;
      // The && order matters: the description must be filled before the factory sees it.
      return ReadWaterFall(*group, &desc) && Keep(factory->CreateWaterFall(desc), &sector->m_waterFalls);
    }
    case CLevelLoaderSector::EFFECT_STATICQUAD: {
      SStaticQuadDesc desc;
      return ReadStaticQuad(*group, &desc) && !desc.quads.empty() &&
             Keep(factory->CreateStaticQuad(desc), &sector->m_staticQuads);
    }
    case CLevelLoaderSector::EFFECT_WATERSPUTTER: {
      SWaterSputterDesc desc;
      return ReadWaterSputter(*group, &desc) && !desc.jets.empty() &&
             Keep(factory->CreateWaterSputter(desc), &sector->m_waterSputters);
    }
    case CLevelLoaderSector::EFFECT_BUTTERFLY: {
      SButterFlyDesc desc;
      return ReadButterFly(*group, &desc) && !desc.points.empty() &&
             Keep(factory->CreateButterFly(desc), &sector->m_butterflies);
    }
    case CLevelLoaderSector::EFFECT_VOLUMELIGHT: {
      SVolumeLightDesc desc;
      // Needs no emptiness test, since the reader has already refused a group without a spot.
      return ReadVolumeLight(*group, &desc) && Keep(factory->CreateVolumeLight(desc), &sector->m_volumeLights);
    }
    default:
      return false;
  }
}
