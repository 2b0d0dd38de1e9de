; TextureStatic.vsh - textured scenery whose colours were lit or coloured when it
; was loaded.
; Vertex: position, normal, diffuse colour, one texture coordinate pair (36 bytes);
;         the normal is not needed here.
; c32..c35: object-to-clip matrix as stored (rows; point as a row vector).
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
