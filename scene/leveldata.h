// Damaged values in the objects of a level file. While a sector turns its groups and
// dummies into effects it names its file here (CLevelDataScope), so that a builder
// or manager that must refuse a value it cannot build (a count beyond any level's
// needs, a sheet without columns) can say which file holds it. Main thread only.
#pragma once

// More records than any effect of a level asks for (a leaf stream, a magic cloud,
// butterflies): a larger count is damage, refused before anything is allocated.
constexpr int kMaxLevelEffectRecords = 65536;

// Names the level file for the life of the object; the previous name returns after.
class CLevelDataScope {
 public:
  explicit CLevelDataScope(const char* fileName);
  ~CLevelDataScope();
  CLevelDataScope(const CLevelDataScope&) = delete;
  CLevelDataScope& operator=(const CLevelDataScope&) = delete;

 private:
  const char* m_szPrevious;
};

// The level file being built from, or "level data" outside a scope.
const char* GetLevelDataFile();

// Writes the level file's name on a console line, then raises the fatal error at
// the caller's source and line with the message.
[[noreturn]] void LevelDataFatal(const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
