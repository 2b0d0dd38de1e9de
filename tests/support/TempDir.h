// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once
#include <sys/types.h>

#include <string>

class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_path; }
  // Path of a file inside the folder; slashes or backslashes in `relative` both work.
  std::string File(const std::string& relative) const;
  // Writes bytes to a file inside the folder, creating its folders.
  void Write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string m_path;
  pid_t m_owner;
};

// Makes the working directory `dir` for the life of the object, then restores it.
class CScopedWorkingDir {
 public:
  explicit CScopedWorkingDir(const std::string& dir);
  ~CScopedWorkingDir();

 private:
  std::string m_old;
};
