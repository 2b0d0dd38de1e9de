// Inside the device layer only: the OpenGL 3.3 core entry points the device uses,
// loaded once through SDL. Function addresses are the same for every context of
// the process, so one table serves all threads. Later parts of the layer add the
// entry points they need to the list below.
#pragma once
#include <GL/glcorearb.h>

// Keeps the GL functions the layer needs in one list of pointer type and short name, from which
// both the table and its loader are generated. SPlatGL expands the list into its members, and
// Plat_LoadGL expands it again into one lookup per member, so the two cannot drift apart. A new
// line here is therefore enough to declare and load a function. Everything listed is required: a
// single missing address makes the load fail. A function that only some drivers have must stay out
// of the list and be loaded separately, as ClipControl is.
#define PLAT_GL_FUNCTIONS(X)                                              \
  X(PFNGLGETSTRINGPROC, GetString)                                        \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                    \
  X(PFNGLGETERRORPROC, GetError)                                          \
  X(PFNGLENABLEPROC, Enable)                                              \
  X(PFNGLDISABLEPROC, Disable)                                            \
  X(PFNGLCULLFACEPROC, CullFace)                                          \
  X(PFNGLFRONTFACEPROC, FrontFace)                                        \
  X(PFNGLPOLYGONMODEPROC, PolygonMode)                                    \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                        \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                        \
  X(PFNGLDEPTHRANGEPROC, DepthRange)                                      \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                        \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                \
  X(PFNGLBLENDCOLORPROC, BlendColor)                                      \
  X(PFNGLCOLORMASKPROC, ColorMask)                                        \
  X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                    \
  X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)                        \
  X(PFNGLSTENCILMASKPROC, StencilMask)                                    \
  X(PFNGLSCISSORPROC, Scissor)                                            \
  X(PFNGLVIEWPORTPROC, Viewport)                                          \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                      \
  X(PFNGLCLEARDEPTHPROC, ClearDepth)                                      \
  X(PFNGLCLEARSTENCILPROC, ClearStencil)                                  \
  X(PFNGLCLEARPROC, Clear)                                                \
  X(PFNGLFLUSHPROC, Flush)                                                \
  X(PFNGLFINISHPROC, Finish)                                              \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                    \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                      \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                                      \
  X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                      \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                            \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                      \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                            \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)            \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)              \
  X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv) \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                          \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                    \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                          \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                    \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                            \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                  \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                    \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                              \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                      \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                \
  X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)                  \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, CompressedTexSubImage2D)            \
  X(PFNGLGETTEXIMAGEPROC, GetTexImage)                                    \
  X(PFNGLGETCOMPRESSEDTEXIMAGEPROC, GetCompressedTexImage)                \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                            \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                      \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                            \
  X(PFNGLCREATESHADERPROC, CreateShader)                                  \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                  \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                    \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                          \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                  \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
  X(PFNGLDETACHSHADERPROC, DetachShader)                                  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                    \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                        \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                      \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                  \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                    \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                      \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                      \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                      \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                      \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                              \
  X(PFNGLBUFFERDATAPROC, BufferData)                                      \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                    \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)            \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)          \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                      \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)              \
  X(PFNGLGENSAMPLERSPROC, GenSamplers)                                    \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                              \
  X(PFNGLBINDSAMPLERPROC, BindSampler)                                    \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                        \
  X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                      \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                \
  X(PFNGLBINDTEXTUREPROC, BindTexture)

// The table is a plain struct of pointers and one flag, so it can be copied by assignment;
// CPlatGLContexts keeps one copy filled by the loader and assigns a second from it. All pointers
// start null and mean nothing until Plat_LoadGL has returned true. After a false return the table
// may be partly filled, with some members set and others still null, so the result of the load
// decides whether it may be used, not a test of a single member. ClipControl is the exception: it
// may be null after a successful load, and callers test it before each use.
struct SPlatGL {
// Turns one list entry into one member with a null default. For example X(PFNGLENABLEPROC, Enable)
// becomes a member Enable of type PFNGLENABLEPROC, called as gl.Enable(cap). The short name leaves
// out the gl prefix, which the loader puts back when it builds the string glEnable for the lookup.
// The macro is removed right after its use, so the name does not leak into the files that include
// this header.
#define PLAT_GL_MEMBER(type, name) type name = nullptr;
  // The members come out in the order of the list. The loader sets each by name, so entries can be
  // regrouped or inserted anywhere without touching other code. An entry whose type does not fit
  // its function would still compile, because the loader casts the address to whatever type the
  // list gives; the pair on each line must therefore be kept matching by hand.
  PLAT_GL_FUNCTIONS(PLAT_GL_MEMBER)
#undef PLAT_GL_MEMBER
  // GL 4.5 or ARB_clip_control; null when the driver lacks it.
  PFNGLCLIPCONTROLPROC ClipControl = nullptr;
  // EXT_texture_compression_s3tc: DXT textures stay compressed.
  bool s3tc = false;
};

// Loads the table once; needs a current context. False when an entry point is missing.
bool Plat_LoadGL(SPlatGL* gl);
