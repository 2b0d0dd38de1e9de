// Ini reading and writing over whole-file line lists.
#include "platform/win/PlatIni.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/PlatFile.h"

namespace {

struct SLine {
  std::string text;  // without its line end
};

struct SIniFile {
  std::vector<SLine> lines;
  const char* newline = "\r\n";
  bool endsWithNewline = true;
};

std::string TrimIni(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
    --e;
  return s.substr(b, e - b);
}

// The file's bytes, or false when it cannot be read.
bool ReadBytes(const std::string& path, std::string* data) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in)
    return false;
  data->clear();
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    data->append(chunk, n);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

void ParseIni(const std::string& data, SIniFile* ini) {
  if (data.find("\r\n") == std::string::npos && data.find('\n') != std::string::npos)
    ini->newline = "\n";
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    std::string line = data.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    ini->lines.push_back({line});
    if (end == std::string::npos) {
      ini->endsWithNewline = false;
      break;
    }
    pos = end + 1;
  }
}

bool ReadIni(const std::string& path, SIniFile* ini) {
  std::string data;
  if (!ReadBytes(path, &data))
    return false;
  ParseIni(data, ini);
  return true;
}

// The files read last, parsed, with the bytes they were parsed from. The game reads
// its key bindings and settings one value at a time, each a whole read of its file;
// a file whose bytes are the ones parsed before is not parsed again. The bytes decide,
// not the file's time, so a file rewritten within one clock tick is never mistaken.
class CParsedInis {
 public:
  std::shared_ptr<const SIniFile> Get(const std::string& path) {
    std::string data;
    if (!ReadBytes(path, &data))
      return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const SEntry& e : m_entries)
      if (e.path == path && e.data == data)
        return e.parsed;
    auto parsed = std::make_shared<SIniFile>();
    ParseIni(data, parsed.get());
    if (m_entries.size() >= kKept)
      m_entries.erase(m_entries.begin());
    m_entries.push_back({path, std::move(data), parsed});
    return parsed;
  }

 private:
  struct SEntry {
    std::string path, data;
    std::shared_ptr<const SIniFile> parsed;
  };
  static constexpr size_t kKept = 8;
  std::mutex m_mutex;
  std::vector<SEntry> m_entries;
};

std::shared_ptr<const SIniFile> ParsedIni(const std::string& path) {
  static CParsedInis cache;
  return cache.Get(path);
}

bool WriteIni(const std::string& path, const SIniFile& ini) {
  std::string data;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    data += ini.lines[i].text;
    if (i + 1 < ini.lines.size() || ini.endsWithNewline)
      data += ini.newline;
  }
  // Write beside the file, make sure every byte reached the disk, and only then
  // rename over it: a failed write (a full disk) leaves the old file as it was and
  // no temporary file behind.
  const std::string temp = path + ".tmp";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out)
    return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  ok = std::fflush(out) == 0 && ok;
  ok = ::fsync(fileno(out)) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
    return true;
  std::remove(temp.c_str());
  return false;
}

// The section name of a "[name]" line; false for other lines.
bool SectionName(const std::string& line, std::string* name) {
  std::string t = TrimIni(line);
  if (t.empty() || t[0] != '[')
    return false;
  size_t close = t.find(']');
  *name = TrimIni(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// The key and value of a "key=value" line; false for lines without '='.
bool KeyValue(const std::string& line, std::string* key, std::string* value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos)
    return false;
  *key = TrimIni(line.substr(0, eq));
  std::string v = TrimIni(line.substr(eq + 1));
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
    v = v.substr(1, v.size() - 2);
  *value = v;
  return true;
}

// Index of the first "[section]" line, or -1.
int FindSection(const SIniFile& ini, const char* section) {
  std::string name;
  for (size_t i = 0; i < ini.lines.size(); ++i)
    if (SectionName(ini.lines[i].text, &name) && ::strcasecmp(name.c_str(), section) == 0)
      return static_cast<int>(i);
  return -1;
}

// Index one past the last line of the section that starts at `header`.
int SectionEnd(const SIniFile& ini, int header) {
  std::string name;
  int i = header + 1;
  while (i < static_cast<int>(ini.lines.size()) && !SectionName(ini.lines[i].text, &name))
    ++i;
  return i;
}

// Index of the key's line in the section, or -1.
int FindKey(const SIniFile& ini, int header, const char* key) {
  std::string k, v;
  int end = SectionEnd(ini, header);
  for (int i = header + 1; i < end; ++i)
    if (KeyValue(ini.lines[i].text, &k, &v) && ::strcasecmp(k.c_str(), key) == 0)
      return i;
  return -1;
}

bool Lookup(const char* section, const char* key, const char* fileName, std::string* value) {
  if (!section || !key || !fileName)
    return false;
  const std::shared_ptr<const SIniFile> parsed = ParsedIni(Plat_ResolvePath(fileName));
  if (!parsed)
    return false;
  const SIniFile& ini = *parsed;
  int header = FindSection(ini, section);
  if (header < 0)
    return false;
  int line = FindKey(ini, header, key);
  if (line < 0)
    return false;
  std::string k;
  return KeyValue(ini.lines[line].text, &k, value);
}

// Applies one change of Plat_WritePrivateProfileString to the lines; false when
// there is nothing to change.
bool Change(SIniFile* file, const char* section, const char* key, const char* value) {
  SIniFile& ini = *file;
  int header = FindSection(ini, section);

  if (!key) {  // remove the section
    if (header < 0)
      return false;
    ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + SectionEnd(ini, header));
    return true;
  }
  std::string line = std::string(key) + "=" + (value ? value : "");
  if (header < 0) {
    if (!value)
      return false;
    if (!ini.lines.empty())
      ini.endsWithNewline = true;
    std::string header = "[";
    header += section;
    header += ']';
    ini.lines.push_back({header});
    ini.lines.push_back({line});
    ini.endsWithNewline = true;
    return true;
  }
  int existing = FindKey(ini, header, key);
  if (existing >= 0) {
    if (value)
      ini.lines[existing].text = line;
    else
      ini.lines.erase(ini.lines.begin() + existing);
    return true;
  }
  if (!value)
    return false;
  // A new key goes after the last non-blank line of its section.
  int at = SectionEnd(ini, header);
  while (at > header + 1 && TrimIni(ini.lines[at - 1].text).empty())
    --at;
  ini.lines.insert(ini.lines.begin() + at, {line});
  if (at == static_cast<int>(ini.lines.size()) - 1)
    ini.endsWithNewline = true;
  return true;
}

}  // namespace

int Plat_GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                 int size, const char* fileName) {
  if (!buffer || size <= 0)
    return 0;
  std::string value;
  if (!Lookup(section, key, fileName, &value)) {
    value = defaultValue ? defaultValue : "";
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
      value.pop_back();
  }
  int n = static_cast<int>(value.size());
  if (n > size - 1)
    n = size - 1;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return n;
}

int Plat_GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  std::string value;
  if (!Lookup(section, key, fileName, &value))
    return defaultValue;
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+'))
    negative = value[i++] == '-';
  // Digits beyond the int range saturate instead of overflowing.
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  long long result = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    result = std::min(limit, result * 10 + (value[i] - '0'));
  return static_cast<int>(negative ? -result : result);
}

bool Plat_HasPrivateProfileSection(const char* section, const char* fileName) {
  if (!section || !fileName)
    return false;
  const std::shared_ptr<const SIniFile> ini = ParsedIni(Plat_ResolvePath(fileName));
  return ini && FindSection(*ini, section) >= 0;
}

bool Plat_WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (!section || !fileName)
    return false;
  std::string path = Plat_ResolvePath(fileName);
  SIniFile ini;
  ReadIni(path, &ini);  // a missing file starts empty
  return !Change(&ini, section, key, value) || WriteIni(path, ini);
}

bool Plat_WritePrivateProfileStrings(const char* section, const std::vector<std::pair<std::string, std::string>>& values,
                                     const char* fileName) {
  if (!section || !fileName)
    return false;
  std::string path = Plat_ResolvePath(fileName);
  SIniFile ini;
  ReadIni(path, &ini);
  bool changed = false;
  for (const auto& [key, value] : values)
    changed = Change(&ini, section, key.c_str(), value.c_str()) || changed;
  return !changed || WriteIni(path, ini);
}
