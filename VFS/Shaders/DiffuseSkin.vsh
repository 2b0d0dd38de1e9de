; DiffuseSkin.vsh - skinned, lit model meshes of one material colour.
; Vertex: position, normal, four palette weights as bytes (28 bytes).
; c0..c15:  bone matrices of palette entries 0..3, four registers each, as stored.
; c32..c35: object-to-clip matrix as stored (rows; point as a row vector).
; c36, c37: directions toward light 1 and light 2, in object space.
; c38, c39: colours of light 1 and light 2 (1.0 = full).
; c40:      ambient colour; w is the level that scales the ambient light and gives alpha.
; c41:      material colour (r, g, b, 1).
vs.1.1
dcl_position v0
dcl_normal v3
dcl_color v5
def c95, 0, 0, 0, 0

; The four vertex bytes arrive as a D3D colour (B, G, R, A), so the weight of
; palette entry 0 is v5.z, entry 1 v5.y, entry 2 v5.x and entry 3 v5.w.
; Blended bone matrix, row k = sum of weight i * c(4i + k).
mul r0, v5.z, c0
mad r0, v5.y, c4, r0
mad r0, v5.x, c8, r0
mad r0, v5.w, c12, r0
mul r1, v5.z, c1
mad r1, v5.y, c5, r1
mad r1, v5.x, c9, r1
mad r1, v5.w, c13, r1
mul r2, v5.z, c2
mad r2, v5.y, c6, r2
mad r2, v5.x, c10, r2
mad r2, v5.w, c14, r2
mul r3, v5.z, c3
mad r3, v5.y, c7, r3
mad r3, v5.x, c11, r3
mad r3, v5.w, c15, r3

; Skinned position (w carries the weight sum) and its clip-space position.
mul r4, v0.x, r0
mad r4, v0.y, r1, r4
mad r4, v0.z, r2, r4
add r4, r4, r3
mul r5, r4.x, c32
mad r5, r4.y, c33, r5
mad r5, r4.z, c34, r5
mad oPos, r4.w, c35, r5

; Skinned normal, normalised.
mul r6.xyz, v3.x, r0
mad r6.xyz, v3.y, r1, r6
mad r6.xyz, v3.z, r2, r6
dp3 r6.w, r6, r6
rsq r6.w, r6.w
mul r6.xyz, r6, r6.w

; Two directional lights and the ambient colour scaled by the level in c40.w: at
; level 0 an object keeps the lights' shading, without the ambient light.
dp3 r7.x, r6, c36
dp3 r7.y, r6, c37
max r7.xy, r7.xy, c95.x
mul r8.xyz, r7.x, c38
mad r8.xyz, r7.y, c39, r8
mul r9.xyz, c40, c40.w
add r8.xyz, r8, r9
mov r8.w, c40.w
mul oD0, r8, c41
