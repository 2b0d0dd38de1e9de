// Checks that no two files of one unity batch define a file-local function (in an
// anonymous namespace, or static) of the same name. Such files share a translation
// unit: with the same parameters the batch does not compile, but with other
// parameters the name is overloaded, and a call in one file can bind to the other
// file's helper without a word.
//
// Usage: qw_unity_helpers_check BUILD_DIR. It reads the batches CMake wrote
// (.../Unity/unity_*.cxx, each #including its sources) and prints every clash.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with comments, string and character literals and preprocessor lines
// blanked, so that only code is left to scan.
std::string CodeOnly(const std::string& text) {
  std::string out(text.size(), ' ');
  bool lineStart = true;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      out[i++] = '\n';
      lineStart = true;
      continue;
    }
    if (lineStart && c == '#') {  // a directive, with its continued lines
      while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\'))
        ++i;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c)))
      lineStart = false;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n')
        ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      const size_t open = text.find('(', i);
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = text.find(close, open);
      i = end == std::string::npos ? text.size() : end + close.size();
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      // (a quote after a digit separates digits: 1'000)
      ++i;
      while (i < text.size() && text[i] != c) {
        if (text[i] == '\\')
          ++i;
        ++i;
      }
      ++i;
      out[i - 1] = '0';  // the literal stays an expression
    } else {
      out[i] = c;
      ++i;
    }
  }
  return out;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos)
    return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool StartsWithWord(const std::string& s, const std::string& word) {
  return s.compare(0, word.size(), word) == 0 &&
         (s.size() == word.size() || !(std::isalnum(static_cast<unsigned char>(s[word.size()])) || s[word.size()] == '_'));
}

// The name of the function a statement head defines ("CTexture* Find(const char* n)"
// gives "Find"), or "" when it is not a plain function head.
std::string FunctionName(const std::string& head) {
  std::string h = head;
  for (size_t at; (at = h.find("[[")) != std::string::npos;) {  // attributes
    const size_t end = h.find("]]", at);
    h.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }
  h = Trim(h);
  if (StartsWithWord(h, "template")) {  // skip the template's parameter list
    int depth = 0;
    size_t i = h.find('<');
    for (; i != std::string::npos && i < h.size(); ++i) {
      if (h[i] == '<')
        ++depth;
      else if (h[i] == '>' && --depth == 0)
        break;
    }
    if (i == std::string::npos || i >= h.size())
      return "";
    h = Trim(h.substr(i + 1));
  }
  for (const char* kind : {"namespace", "struct", "class", "union", "enum", "extern", "using", "typedef"})
    if (StartsWithWord(h, kind))
      return "";
  const size_t paren = h.find('(');
  if (paren == std::string::npos || h.find('=') < paren || h.find('[') < paren)
    return "";
  size_t end = paren;
  while (end > 0 && std::isspace(static_cast<unsigned char>(h[end - 1])))
    --end;
  size_t begin = end;
  while (begin > 0 && (std::isalnum(static_cast<unsigned char>(h[begin - 1])) || h[begin - 1] == '_'))
    --begin;
  if (begin == end || (begin > 0 && h[begin - 1] == ':') || begin == 0)
    return "";  // a member defined out of its class, a call, or no return type
  const std::string name = h.substr(begin, end - begin);
  // PrintTo is Google Test's printer hook, overloaded for each type by design.
  if (name == "PrintTo" || name == "operator" || name.rfind("operator", 0) == 0 || std::isdigit(static_cast<unsigned char>(name[0])))
    return "";
  return name;
}

// Names of the file-local functions a source file defines.
std::set<std::string> FileLocalFunctions(const std::string& text) {
  const std::string code = CodeOnly(text);
  enum Scope { kFile, kNamed, kAnonymous, kOther };
  std::vector<Scope> scopes{kFile};
  std::set<std::string> names;
  size_t headStart = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') {
      headStart = i + 1;
    } else if (c == '{') {
      const std::string head = Trim(code.substr(headStart, i - headStart));
      Scope scope = kOther;
      const bool atNamespaceLevel = scopes.back() != kOther;
      if (atNamespaceLevel && StartsWithWord(head, "namespace"))
        scope = head == "namespace" ? kAnonymous : kNamed;
      else if (atNamespaceLevel && StartsWithWord(head, "extern"))
        scope = scopes.back();  // extern "C" { ... }
      if (atNamespaceLevel && scope == kOther) {
        const bool inAnonymous = std::find(scopes.begin(), scopes.end(), kAnonymous) != scopes.end();
        const std::string name = FunctionName(head);
        if (!name.empty() && (inAnonymous || StartsWithWord(head, "static") ||
                              head.find(" static ") != std::string::npos))
          names.insert(name);
      }
      scopes.push_back(scope);
      headStart = i + 1;
    } else if (c == '}') {
      if (scopes.size() > 1)
        scopes.pop_back();
      headStart = i + 1;
    }
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " BUILD_DIR\n";
    return 2;
  }
  int batches = 0, clashes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1], fs::directory_options::skip_permission_denied)) {
    const fs::path& path = entry.path();
    if (path.parent_path().filename() != "Unity" || path.extension() != ".cxx" ||
        path.filename().string().rfind("unity_", 0) != 0)
      continue;
    ++batches;
    std::map<std::string, std::vector<std::string>> files;  // helper name -> its files
    std::istringstream lines(ReadWhole(path));
    for (std::string line; std::getline(lines, line);) {
      const size_t open = line.find("#include \"");
      if (open == std::string::npos)
        continue;
      const size_t begin = open + 10, end = line.find('"', begin);
      const std::string source = line.substr(begin, end - begin);
      for (const std::string& name : FileLocalFunctions(ReadWhole(source)))
        files[name].push_back(source);
    }
    for (const auto& [name, where] : files) {
      if (where.size() < 2)
        continue;
      ++clashes;
      std::cout << path.string() << ": file-local '" << name << "' is defined in " << where.size() << " files:\n";
      for (const std::string& file : where)
        std::cout << "  " << file << "\n";
    }
  }
  if (batches == 0) {
    std::cout << "no unity batches under " << argv[1] << "\n";
    return 1;
  }
  std::cout << batches << " unity batches, " << clashes << " file-local names defined twice in one batch\n";
  return clashes == 0 ? 0 : 1;
}
