// Matrix helpers of the scene objects (row-vector convention, rows right, forward,
// up and position): the decomposition of level-file matrices into rotation,
// position and scale, and the row accessors game modes use to read and build
// object rotations. Pure functions.
#pragma once
#include "platform/d3d/PlatMath.h"

// The level files' axes differ from the game's: the second and third columns are
// swapped first; then position = fourth row, scale = the lengths of the first three
// rows, rotation = those rows normalised (fourth row (0, 0, 0, 1)).
void DecomposeSceneMatrix(QMatrix* rotation, QVec3* position, QVec3* scale, const QMatrix& levelMatrix);

QVec3* MatrixGetRight(QVec3* out, const QMatrix& m);
QVec3* MatrixGetDir(QVec3* out, const QMatrix& m);
QVec3* MatrixGetUp(QVec3* out, const QMatrix& m);
QVec3* MatrixGetPos(QVec3* out, const QMatrix& m);
void MatrixSetRight(QMatrix* m, const QVec3& v);
void MatrixSetDir(QMatrix* m, const QVec3& v);
void MatrixSetUp(QMatrix* m, const QVec3& v);
void MatrixSetPos(QMatrix* m, const QVec3& v);

enum { TRANSLATE_AFTER = 0, TRANSLATE_REPLACE = 2 };
// TRANSLATE_REPLACE: m becomes the translation; TRANSLATE_AFTER: m x translation;
// any other mode: translation x m.
void MatrixTranslate(QMatrix* m, float x, float y, float z, int mode);
