; Sprites.vsh - sprites, fonts, 2D batches and effects drawn directly.
; Vertex: position, diffuse colour, one texture coordinate pair (24 bytes).
; c32..c35: object-to-clip matrix as stored, one row per register; a point is a
;           row vector, so it is x * row 0 + y * row 1 + z * row 2 + w * row 3.
vs.1.1
dcl_position v0
dcl_color v5
dcl_texcoord v7

mul r0, v0.x, c32
mad r0, v0.y, c33, r0
mad r0, v0.z, c34, r0
mad oPos, v0.w, c35, r0
mov oD0, v5
mov oT0, v7
