; WaterFS.vsh - the water plane that travels with the camera.
; Vertex: position, diffuse colour, one texture coordinate pair (24 bytes).
; c16, c17: the texture scale per grid coordinate (x and y of each used);
; c18:      the scroll offset (x and y used); texture = u * c16 + v * c17 + c18.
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
mul r1, v7.x, c16
mad r1, v7.y, c17, r1
add oT0.xy, r1, c18
