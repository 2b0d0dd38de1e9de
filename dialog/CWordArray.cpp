// Word layout of the chat texts.
#include "dialog/CWordArray.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogVars.h"
#include "game/CKeySet.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"

namespace {

struct SIcon {
  int code;
  const char* file;
};
// Searched from the top by GetKeyPictureFile. Digits and letters are absent because their file
// names are built from the code itself.
const SIcon kIcons[] = {
    {0x25, "Left.bmp"},     {0x27, "Right.bmp"},    {0x26, "Up.bmp"},        {0x28, "Down.bmp"},
    {0x10, "Shift.bmp"},    {0x0D, "Enter.bmp"},    {0x08, "Backspace.bmp"}, {0xBE, "..bmp"},
    {0xBC, ",.bmp"},        {0xBD, "-.bmp"},        {0xDE, "'.bmp"},         {0xBA, ";.bmp"},
    {0xDB, "[.bmp"},        {0xDD, "].bmp"},        {0xBB, "=.bmp"},         {0x14, "CapsLock.bmp"},
    {0x11, "Ctrl.bmp"},     {0x2E, "Delete.bmp"},   {0x2D, "Insert.bmp"},    {0x23, "End.bmp"},
    {0x1B, "Escape.bmp"},   {0x24, "Home.bmp"},     {0x22, "PgDwn.bmp"},     {0x21, "PgUp.bmp"},
    {0xBF, "slash.bmp"},    {0xDC, "slashas_atwirkshchia.bmp"},              {0x20, "Space.bmp"},
    {0x09, "Tab.bmp"},      {0x01, "Mouse_1.bmp"},
};

const char kTextureFolder[] = "General\\Textures\\";

// The display text of an action placeholder's target, or null for an unknown action
// of a known group; *knownGroup tells whether the group matched.
const char* ActionText(const char* target, bool* knownGroup) {
  // Byte 4 announces a key picture and the next byte is its code, here 1, which the table above
  // maps to Mouse_1.bmp. The space keeps the gap to the next word, and the zero ends the string.
  static const char kMouse[] = {4, 1, ' ', 0};
  struct SAction {
    const char* group;
    const char* action;
    // Points at the global key pointer rather than at the key, so the static table sees whatever
    // key is bound at the moment of the call.
    CKeyAction* const* key;
    const char* fixed;
  };
  static const SAction kActions[] = {
      {"KittenKeys", "RotateLeft", &g_KeysKitten.RotateLeft, nullptr},
      {"KittenKeys", "RotateRight", &g_KeysKitten.RotateRight, nullptr},
      {"KittenKeys", "Mouse", nullptr, kMouse},
      {"World", "Action", &g_KeysWorld.Action, nullptr},
      {"CommonKeys", "Zoom", &g_KeysCommon.Zoom, nullptr},
  };
  *knownGroup = false;
  const size_t targetLength = std::strlen(target);
  for (const SAction& a : kActions) {
    const size_t g = std::strlen(a.group);
    if (std::strncmp(target, a.group, g) != 0)
      continue;
    *knownGroup = true;
    // A target with nothing after its group would make the action pointer below step past the
    // terminator. The group already counts as known by then.
    if (targetLength <= g)
      continue;
    const char* action = target + g + 1;
    // Only the beginning has to match, so "World.Action," still finds Action. The character
    // between group and action is skipped without being checked.
    if (std::strncmp(action, a.action, std::strlen(a.action)) != 0)
      continue;
    if (a.fixed)
      return a.fixed;
    // An action without a key yields an empty text, not null, because the constructor treats null
    // as an unknown action and stops the program.
    return *a.key ? (*a.key)->GetText() : "";
  }
  return nullptr;
}

// Plain ASCII ranges, so the answer does not depend on the locale and bytes above 0x7F are never
// part of a variable name's end.
bool IsAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Tests by opening the file and closing it at once. Without a file opener every file counts as
// missing.
bool FileExists(const std::string& path) {
  if (!g_pFileOpener)
    return false;
  CBufferedFile* file = g_pFileOpener->Open(path.c_str());
  if (!file)
    return false;
  g_pFileOpener->Close(file);
  return true;
}

}  // namespace

CWordArray::CWordArray(const char* text) {
  m_words.reserve(100);
  const std::string source = text ? text : "";
  size_t i = 0;
  while (i < source.size()) {
    // Runs of spaces are skipped here, so they never produce empty words.
    while (i < source.size() && source[i] == ' ')
      ++i;
    if (i >= source.size())
      break;
    size_t end = source.find(' ', i);
    if (end == std::string::npos)
      end = source.size();
    std::string piece = source.substr(i, end - i);
    i = end;
    // The marker drops the word wherever it stands inside it, before any placeholder is looked at.
    if (piece.find("skipme") != std::string::npos)
      continue;
    SWord word;
    if (piece.compare(0, 4, "act:") == 0) {
      bool knownGroup = false;
      const char* shown = ActionText(piece.c_str() + 4, &knownGroup);
      if (!shown)
        OSTREL_FATAL_AT("wordarray", knownGroup ? 104 : 108, "Unknown action %s", piece.c_str());
      word.text = shown;
    } else {
      // The space is part of the word's text, so the gap between words is included in measured
      // widths and in the joined text of Print.
      piece += ' ';
      for (char& c : piece) {
        if (static_cast<unsigned char>(c) == 0x92)
          c = '\'';
        else if (static_cast<unsigned char>(c) == 0x96)
          c = '-';
        else if (c == '|')
          c = 13;
      }
      word.var = piece.find("var:") != std::string::npos;
      word.text = std::move(piece);
    }
    m_words.push_back(std::move(word));
  }
}

CWordArray::~CWordArray() = default;

std::string CWordArray::GetExpanded(int index) const {
  const SWord& word = m_words[index];
  if (!word.var)
    return word.text;
  // Splits the name from what follows it: "var:Money, " leaves "Money, ", trimming from the end
  // gives the name "Money" and the suffix ", ", and a value of 120 is shown as "120, ". Dots
  // inside a name survive because only the tail is trimmed.
  std::string name = word.text.substr(word.text.find("var:") + 4);
  size_t last = name.size();
  while (last > 0 && !IsAlnum(static_cast<unsigned char>(name[last - 1])))
    --last;
  const std::string suffix = name.substr(last);
  name.resize(last);
  CDialogVars* vars = CDialogVars::GetInstance();
  std::string shown;
  // A string value wins. Otherwise the variable is read as a number, and an unset one shows 0.
  if (const char* text = vars->GetString(name.c_str()))
    shown = text;
  else
    shown = std::to_string(vars->GetInt(name.c_str(), 0));
  return shown + suffix;
}

std::string CWordArray::GetKeyPictureFile(int code) {
  for (const SIcon& icon : kIcons)
    if (icon.code == code)
      return icon.file;
  // Virtual-key codes of digits and capital letters equal their ASCII codes, so code 0x41 gives
  // "A_.bmp".
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    return std::string(1, static_cast<char>(code)) + "_.bmp";
  return "Undefined.bmp";
}

void CWordArray::BindKeyPictures(CFontLayout* font, const std::string& text) {
  // Pictures can be bound only to a real CFont. Measuring with another kind of layout goes on
  // without them.
  CFont* device = dynamic_cast<CFont*>(font);
  if (!device || !g_pTextureManager)
    return;
  // The bound guarantees that a code byte follows the marker. The increment below steps over that
  // byte, so a code that happens to be 4 is not taken for another marker.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != 4)
      continue;
    const int code = static_cast<unsigned char>(text[++i]);
    if (code == 0 || device->GetBoundImage(code))
      continue;
    const std::string file = GetKeyPictureFile(code);
    // The prefix is shared by all users of the texture manager, so it is copied here and put back
    // after the lookup. GetTexture gets the bare file name, while the existence test needs the
    // whole path.
    const std::string saved = g_pTextureManager->GetPathPrefix();
    g_pTextureManager->SetPathPrefix(kTextureFolder);
    // A missing picture stays unbound: the font then shows nothing for the code.
    if (FileExists(kTextureFolder + file))
      device->BindImage(code, g_pTextureManager->GetTexture(file.c_str(), 3), FONT_IMAGE_OWNED, 0.4f);
    g_pTextureManager->SetPathPrefix(saved.c_str());
  }
}

float CWordArray::GetWidth(int index, CFontLayout* font) const {
  const std::string shown = GetExpanded(index);
  if (!m_words[index].var)
    BindKeyPictures(font, shown);
  float width = 0, height = 0;
  font->GetTextExtent(shown.c_str(), &width, &height);
  return width;
}

void CWordArray::Draw(int index, CFont* font, bool* hover) const {
  const std::string shown = GetExpanded(index);
  if (!m_words[index].var)
    BindKeyPictures(font, shown);
  float width = 0, height = 0;
  font->GetTextExtent(shown.c_str(), &width, &height);
  // The pen is noted before the text is added, because both the hover box and the final pen
  // position are counted from the word's start.
  const float x = font->m_fPenX, y = font->m_fPenY;
  if (hover)
    *hover = IsOver(PixelToVirtualX(g_MousePos.x), PixelToVirtualY(g_MousePos.y), x, y, width, height);
  font->AddText(shown.c_str(), static_cast<int>(shown.size()));
  font->m_fPenX = x + width;
  font->m_fPenY = y;
}

void CWordArray::Print(CFont* font) const {
  std::string joined;
  for (int i = 0; i < GetCount(); ++i)
    joined += GetExpanded(i);
  if (joined.size() > 1023)
    joined.resize(1023);
  font->Printf("%s", joined.c_str());
}

// The indent is stored relative to the aspect ratio: 20 units at 4:3 become 20 * 2 * 1.333 / 512 =
// 0.104. GetIndent2D uses the ratio of the moment, so the same message is indented by 15 units at
// 16:9.
CMsg2::CMsg2(const char* text, int row, float indent)
    : m_fBaseY(BOTTOM - 48.0f + static_cast<float>(row) * ROW_HEIGHT),
      m_fIndent(indent * 2.0f * GetAspectRatio() / 512.0f),
      m_words(text) {}

CMsg2::~CMsg2() = default;

float CMsg2::GetIndent2D() const { return m_fIndent / (2.0f * GetAspectRatio()) * 512.0f; }

namespace {
// Brings the line height to 14 units: a height of 28 gives a scale of 0.5. A height of zero or
// less counts as 1 to avoid dividing by zero.
void ScaleTo14(CFontLayout* font) {
  const float scale = CMsg2::FONT_SIZE / static_cast<float>(font->GetLineHeight() > 0 ? font->GetLineHeight() : 1);
  font->m_fScaleX = scale;
  font->m_fScaleY = scale;
}
}  // namespace

float CMsg2::GetWidth(CFontLayout* font) {
  // The scale must be set before measuring, since word widths are taken at the font's current
  // size.
  ScaleTo14(font);
  float width = 0;
  for (int i = 0; i < m_words.GetCount(); ++i)
    width += m_words.GetWidth(i, font);
  return width;
}

std::vector<CMsg2::SPlace> CMsg2::Layout(CFontLayout* font, int row) {
  ScaleTo14(font);
  const float indent = GetIndent2D();
  const float y0 = row < 0 ? m_fBaseY : BOTTOM - 48.0f + static_cast<float>(row) * ROW_HEIGHT;
  // A centred line may use 486.4 units, the same limit lineX applies below. The two must agree, or
  // a line would be centred for other words than it holds.
  const float available = m_bCentred ? 512.0f - 25.6f : 512.0f - indent;
  const int count = m_words.GetCount();
  std::vector<float> widths(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    widths[static_cast<size_t>(i)] = m_words.GetWidth(i, font);
  // x of a line beginning at word `first`.
  auto lineX = [&](int first) {
    if (!m_bCentred)
      return m_fX + indent;
    float fit = 0;
    // Adds up the words that fit on this line. A total of 100 starts the line at 2048 - 50 = 1998,
    // so its middle lies at 2048.
    for (int i = first; i < count && fit + widths[static_cast<size_t>(i)] < 486.4f; ++i)
      fit += widths[static_cast<size_t>(i)];
    return 2048.0f - fit / 2.0f;
  };
  std::vector<SPlace> places;
  places.reserve(static_cast<size_t>(count));
  float x = lineX(0), y = y0, running = 0;
  int breaks = 0;
  for (int i = 0; i < count; ++i) {
    const float w = widths[static_cast<size_t>(i)];
    running += w;
    // The running width already includes this word. With 512 units and three words of 200, the
    // third reaches 600, so it opens a new line, running restarts at 200 and y grows by 11. A word
    // wider than the line is not split.
    if (running >= available && m_bWrap) {
      running = w;
      x = lineX(i);
      y = y0 + ROW_HEIGHT * static_cast<float>(++breaks);
    }
    places.push_back({x, y});
    x += w;
  }
  return places;
}

void CMsg2::Render(CFont* font, int row, bool* hover) {
  const std::vector<SPlace> places = Layout(font, row);
  font->SetColor(m_r, m_g, m_b, m_a);
  bool any = false;
  for (int i = 0; i < m_words.GetCount(); ++i) {
    // Each word gets its own pen position, replacing the one Draw left behind, which knows nothing
    // of line breaks.
    font->m_fPenX = places[static_cast<size_t>(i)].x;
    font->m_fPenY = places[static_cast<size_t>(i)].y;
    bool over = false;
    m_words.Draw(i, font, hover ? &over : nullptr);
    any = any || over;
  }
  if (hover)
    *hover = any;
  font->Render(false);
}
