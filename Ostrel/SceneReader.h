// Inside the scene readers only: the ".bsc" reader both CScene and the optimised
// terrain scene use, filling one chunk list of a mesh, with the source and lines
// their fatal errors report.
#pragma once
#include <vector>

class CBufferedFile;
class CSceneMesh;
struct CSceneChunk;

struct SSceneErrorLines {
  const char* file;  // source reported by fatal errors
  int magic;         // "Wrong scene file format"
  int chunkArray;    // chunk array not allocated
  int batchArray;    // batch array not allocated
};

// Reads an open scene file into `chunks` and the mesh's frame and grid; closes
// nothing. Fatal for a wrong magic and for a file that breaks its own counts.
void ReadSceneFile(CBufferedFile* file, const char* path, CSceneMesh* mesh, std::vector<CSceneChunk>* chunks,
                   const SSceneErrorLines& lines);
