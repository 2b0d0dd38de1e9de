// CPlatDevice: the Direct3D-shaped device over OpenGL 3.3 core. It draws into its
// own back buffer (framebuffer objects holding A8R8G8B8 colour and depth/stencil,
// multisampled on request) with row 0 at the top, as the game's code sees it, and
// Present copies that buffer onto the window. Depth runs from 0 to 1 as the game
// expects.
//
// States are stored by their slot numbers (render, sampler and texture-stage
// states); a change reaches OpenGL at once on the calling thread's context, and
// other contexts catch up the next time they work for the device, so an
// unchanged value costs no OpenGL call.
//
// Threads: every call takes the device's lock, so the device may be used from
// several threads (the loading-screen thread draws while the main thread creates
// resources). Each calling thread works through its own OpenGL context, which
// shares all objects with the others; the first call of a new thread makes it one.
//
// For tests and diagnostics the device counts its calls and the OpenGL calls each
// one made, can be told to report the device lost at the next Present, and can
// read its back buffer back. These serve play and tests alike.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/d3d/PlatD3DTypes.h"
#include "platform/d3d/PlatRefCounted.h"

class CPlatDirect3D;
class CPlatResource;
class CPlatSurface;
class CPlatTexture;
class CPlatGLContexts;
class CPlatWindow;
class CPlatVertexShader;
class CPlatBuffer;
class CPlatVertexBuffer;
class CPlatIndexBuffer;
struct SVshProgram;
struct SFixedFunctionKey;
struct SPlatGLContext;
struct SPlatGL;
struct SPlatGLState;

// The device operations the counters tell apart. Later parts of the layer add
// their own operations before PLAT_OP_COUNT.
enum EPlatDeviceOp : int {
  PLAT_OP_CREATE,
  PLAT_OP_RELEASE,
  PLAT_OP_RESET,
  PLAT_OP_TESTCOOPERATIVELEVEL,
  PLAT_OP_BEGINSCENE,
  PLAT_OP_ENDSCENE,
  PLAT_OP_CLEAR,
  PLAT_OP_PRESENT,
  PLAT_OP_SETVIEWPORT,
  PLAT_OP_GETVIEWPORT,
  PLAT_OP_SETRENDERSTATE,
  PLAT_OP_GETRENDERSTATE,
  PLAT_OP_SETSAMPLERSTATE,
  PLAT_OP_GETSAMPLERSTATE,
  PLAT_OP_SETTEXTURESTAGESTATE,
  PLAT_OP_GETTEXTURESTAGESTATE,
  PLAT_OP_GETDEVICECAPS,
  PLAT_OP_READBACK,
  // Drawing (PlatDeviceDraw.cpp).
  PLAT_OP_CREATEVERTEXSHADER,
  PLAT_OP_SETVERTEXSHADER,
  PLAT_OP_SETVERTEXSHADERCONSTANT,
  PLAT_OP_GETVERTEXSHADERCONSTANT,
  PLAT_OP_SETFVF,
  PLAT_OP_SETCLIPPLANE,
  PLAT_OP_CREATEBUFFER,
  PLAT_OP_LOCKBUFFER,
  PLAT_OP_SETSTREAMSOURCE,
  PLAT_OP_SETINDICES,
  PLAT_OP_DRAWPRIMITIVE,
  PLAT_OP_DRAWPRIMITIVEUP,
  PLAT_OP_DRAWINDEXEDPRIMITIVE,
  PLAT_OP_SETTEXTURE,
  PLAT_OP_RESOURCE,  // release of a resource's OpenGL objects
  PLAT_OP_CREATETEXTURE,
  PLAT_OP_TEXTURE,  // lock, unlock, read-back and release of textures
  PLAT_OP_GETBACKBUFFER,
  PLAT_OP_GETRENDERTARGET,
  PLAT_OP_SETRENDERTARGET,
  PLAT_OP_STRETCHRECT,
  PLAT_OP_DRAWINDEXEDPRIMITIVEUP,
  PLAT_OP_SCISSORRECT,  // setting and reading the scissor rectangle
  PLAT_OP_COUNT
};

struct SPlatDeviceCounters {
  uint64_t calls[PLAT_OP_COUNT] = {};    // device calls per operation
  uint64_t glCalls[PLAT_OP_COUNT] = {};  // OpenGL calls each operation made
  uint64_t TotalGLCalls() const;
};

// Tests run many frames that no check reads. With rasterizing off (process-wide,
// every thread's drawing) draws and clears do all their work but the driver's last
// step: the game's code and the device's run as in play while the software
// rasterizer fills no pixel. The back buffer then holds no finished picture, and
// reading it back fails until a whole clear of it with rasterizing on. On by default.
void Plat_SetRasterizing(bool on);
bool Plat_IsRasterizing();

// The device lives until its last Release (its resources hold references too).
class CPlatDevice : public CPlatRefCounted {
 public:
  // PLAT_OK; PLAT_ERR_DEVICENOTRESET once the device was lost and waits for Reset.
  PLAT_RESULT TestCooperativeLevel();
  // Rebuilds the back buffer for new present parameters (filling in the zero
  // sizes as creation does) and returns every state to its default. Fails with
  // PLAT_ERR_INVALIDCALL while resources of the default pool exist.
  PLAT_RESULT Reset(PLAT_PRESENT_PARAMETERS* parameters);
  PLAT_RESULT BeginScene();
  PLAT_RESULT EndScene();
  // Clears the viewport (or the given rectangles inside it) of the back buffer.
  PLAT_RESULT Clear(uint32_t count, const PLAT_RECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
  // Shows the back buffer in the device window, stretched over its client area.
  // Rectangles and dirty regions are not supported and must be null.
  // PLAT_ERR_DEVICELOST once the device is lost.
  PLAT_RESULT Present(const PLAT_RECT* source, const PLAT_RECT* destination, PLAT_HWND overrideWindow,
                      const void* dirtyRegion);
  PLAT_RESULT SetViewport(const PLAT_VIEWPORT* viewport);
  PLAT_RESULT GetViewport(PLAT_VIEWPORT* viewport);
  // The rectangle the scissor test (PLAT_RS_SCISSORTESTENABLE) keeps drawing to, in
  // pixels of the render target from its top-left corner, clipped to the target.
  // The whole target by default, after Reset and after SetRenderTarget.
  PLAT_RESULT SetScissorRect(const PLAT_RECT* rect);
  PLAT_RESULT GetScissorRect(PLAT_RECT* rect);
  PLAT_RESULT SetRenderState(PLAT_RENDERSTATETYPE state, uint32_t value);
  PLAT_RESULT GetRenderState(PLAT_RENDERSTATETYPE state, uint32_t* value);
  PLAT_RESULT SetSamplerState(uint32_t sampler, PLAT_SAMPLERSTATETYPE type, uint32_t value);
  PLAT_RESULT GetSamplerState(uint32_t sampler, PLAT_SAMPLERSTATETYPE type, uint32_t* value);
  PLAT_RESULT SetTextureStageState(uint32_t stage, PLAT_TEXTURESTAGESTATETYPE type, uint32_t value);
  PLAT_RESULT GetTextureStageState(uint32_t stage, PLAT_TEXTURESTAGESTATETYPE type, uint32_t* value);
  PLAT_RESULT GetDeviceCaps(PLAT_CAPS* caps);

  // Drawing (PlatDeviceDraw.cpp). Every translated vertex shader reads its
  // constants c0..c95 and writes the outputs the fixed-function fragment programs
  // read; a draw takes the program of the current shader and the stage-0 and
  // alpha-test states, making it on first use. Draws need a begun scene, a vertex
  // shader and a vertex format we support (PLAT_ERR_INVALIDCALL otherwise).
  //
  // A shader from an assembled program; PLAT_ERR_INVALIDCALL when OpenGL refuses it.
  PLAT_RESULT CreateVertexShader(const SVshProgram& program, CPlatVertexShader** shader);
  PLAT_RESULT SetVertexShader(CPlatVertexShader* shader);
  // count registers of four floats from start; D3D's layout (row matrices as stored).
  PLAT_RESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count);
  PLAT_RESULT GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count);
  // Vertex formats of Plat_DecodeFVF; others fail.
  PLAT_RESULT SetFVF(uint32_t fvf);
  // Plane in clip space; only plane 0 reaches the shaders (the clip-plane render
  // state's bit 0 switches it).
  PLAT_RESULT SetClipPlane(uint32_t index, const float* plane);
  PLAT_RESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, PLAT_POOL pool,
                                 CPlatVertexBuffer** buffer);
  PLAT_RESULT CreateIndexBuffer(uint32_t length, uint32_t usage, PLAT_FORMAT format, PLAT_POOL pool,
                                CPlatIndexBuffer** buffer);
  // Stream 0 only.
  PLAT_RESULT SetStreamSource(uint32_t stream, CPlatVertexBuffer* buffer, uint32_t offset, uint32_t stride);
  PLAT_RESULT SetIndices(CPlatIndexBuffer* buffer);
  // The texture a stage samples (null: none, and TEXTURE arguments read white).
  // Only stage 0 reaches the fragment programs; the game uses no other.
  PLAT_RESULT SetTexture(uint32_t stage, CPlatTexture* texture);
  PLAT_RESULT DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
  PLAT_RESULT DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
  // Indices that reach outside the vertex buffer fail the draw.
  PLAT_RESULT DrawIndexedPrimitive(uint32_t type, int baseVertex, uint32_t minIndex, uint32_t numVertices,
                                   uint32_t startIndex, uint32_t primitiveCount);
  // Indexed draw from memory: indices of PLAT_FMT_INDEX16 or PLAT_FMT_INDEX32, each
  // of which must lie in minIndex .. minIndex + numVertices - 1 (the vertices the
  // draw reads from `vertices`); anything else fails the draw.
  PLAT_RESULT DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                                     const void* indices, PLAT_FORMAT indexFormat, const void* vertices,
                                     uint32_t stride);
  // Programs made so far (tests).
  int GetProgramCount();
  // Textures and render targets (PlatDeviceTexture.cpp).
  // A texture of `levels` mip levels (0: the full chain). Usage RENDERTARGET makes
  // one the device can draw into (32-bit formats), DYNAMIC one that can be locked
  // in the default pool. PLAT_ERR_NOTAVAILABLE for a format the driver cannot hold
  // (DXT without S3TC support), PLAT_ERR_INVALIDCALL for bad arguments.
  PLAT_RESULT CreateTexture(unsigned width, unsigned height, unsigned levels, uint32_t usage, PLAT_FORMAT format,
                            PLAT_POOL pool, CPlatTexture** texture);
  // A surface standing for the back buffer; it stays valid across resets.
  PLAT_RESULT GetBackBuffer(unsigned swapChain, unsigned index, uint32_t type, CPlatSurface** surface);
  PLAT_RESULT GetRenderTarget(unsigned index, CPlatSurface** surface);
  // Draws into the surface from now on: a level of a render-target texture, or
  // the back buffer. The viewport becomes the whole surface, as with the game's device.
  PLAT_RESULT SetRenderTarget(unsigned index, CPlatSurface* surface);
  // Copies a rectangle of one surface onto a rectangle of another, stretched with
  // point (PLAT_TEXF_POINT, PLAT_TEXF_NONE) or linear filtering. Null rectangles
  // stand for whole surfaces. A multisampled back buffer cannot be the destination
  // (PLAT_ERR_NOTAVAILABLE).
  PLAT_RESULT StretchRect(CPlatSurface* source, const PLAT_RECT* sourceRect, CPlatSurface* destination,
                          const PLAT_RECT* destinationRect, uint32_t filter);
  // Whether the driver keeps DXT textures compressed (S3TC).
  bool SupportsDxt();

  // Diagnostics.
  SPlatDeviceCounters GetCounters();
  void ResetCounters();
  // The next Present reports the device lost; it stays lost until Reset.
  void ForceDeviceLost();
  // Every Present then makes the window's surface opaque first, as on a desktop that
  // blends windows by their alpha (an X visual deeper than 24 bits); until Reset.
  void ForceWindowAlphaFill();
  // Copies the back buffer as 32-bit A8R8G8B8 pixels, top row first; fails
  // (PLAT_ERR_NOTAVAILABLE) while it holds drawing skipped by Plat_SetRasterizing.
  PLAT_RESULT ReadBackBuffer(std::vector<uint32_t>* pixels, unsigned* width, unsigned* height);
  PLAT_PRESENT_PARAMETERS GetPresentParameters();
  bool IsInScene();
  // Whether the calling thread's context got the state the device holds now.
  bool IsContextInSync();

  // For resources and the other parts of the layer: the lock every call holds.
  std::recursive_mutex& Lock() { return m_lock; }

 private:
  friend class CPlatDirect3D;
  friend class CPlatResource;
  friend class CPlatVertexShader;
  friend class CPlatBuffer;
  friend class CPlatSurface;
  friend class CPlatTexture;
  friend PLAT_RESULT Plat_UploadTextureLevel(CPlatTexture* texture, unsigned level, const void* data);
  class CCall;
  struct SDrawData;
  struct SDrawProgram;
  struct SProgramStore;

  CPlatDevice(CPlatDirect3D* direct3d, unsigned adapter, PLAT_DEVTYPE type, uint32_t behavior,
              std::shared_ptr<CPlatGLContexts> contexts, std::shared_ptr<CPlatWindow> window);
  ~CPlatDevice() override;
  // Deletes the device, then lets go of the Direct3D object.
  void Destroy() override;

  PLAT_RESULT Initialize(PLAT_PRESENT_PARAMETERS* parameters);
  void SetDefaultStates();
  // Makes the calling thread's context ready: per-context objects made, the back
  // buffer attached and bound. Null when no context can be had.
  SPlatGLContext* PrepareContext();
  void BindFramebuffer(SPlatGLContext* ctx, unsigned framebuffer);
  // Brings the context's OpenGL state to the device's state when it lags behind.
  void SyncState(SPlatGLContext* ctx);
  // Sends the OpenGL calls that turn the context's state into `wanted`.
  void ApplyState(SPlatGLContext* ctx, const SPlatGLState& wanted);
  // The device's state again after a clear or a copy changed some of it.
  void RestoreState(SPlatGLContext* ctx);
  // Scissor off and every channel written, for copies between framebuffers.
  void ApplyBlitState(SPlatGLContext* ctx);
  void BuildState(SPlatGLState* state) const;
  // True when the vertex programs mirror y themselves (a render target without clip control).
  bool FlipsYInShader() const;
  // OpenGL's lower row of a band of rows of the current target, given from the top.
  int GLRow(int top, int bottom) const;
  // A stored state changed: the version moves on and the calling context follows.
  void StateChanged();
  bool CreateBackBuffer();
  void DeleteBackBuffer();
  // Whether the window's own surface can be the back buffer: its size, alpha,
  // depth and stencil as the parameters ask, single-sampled. Set at creation and reset.
  void CheckWindowSurface(SPlatGLContext* ctx);
  // The framebuffer holding the back buffer for this call: the window's surface
  // (0) when the context draws on it, else the device's own.
  unsigned BackFramebuffer(const SPlatGLContext* ctx) const;
  // Resolves a multisampled back buffer; returns the framebuffer to read from.
  unsigned ResolveBackBuffer(SPlatGLContext* ctx);
  // Windowed or full screen as the parameters say; full screen sets the back
  // buffer's size to the window's real size.
  void ApplyWindowMode();
  void CountGL();
  void AddResource(CPlatResource* resource);
  void RemoveResource(CPlatResource* resource);
  // The framebuffer drawing goes to: the back buffer's, or the render target's.
  unsigned CurrentFramebuffer(SPlatGLContext* ctx) const;
  // Whether a draw or clear reaches the rasterizer; notes the skip when not.
  bool Rasterizes();
  // Attaches the render-target texture to the context's target framebuffer.
  void AttachRenderTarget(SPlatGLContext* ctx);
  unsigned TargetWidth() const;
  unsigned TargetHeight() const;
  // Texture work of CPlatTexture, under the device lock.
  void DeleteTexture(CPlatTexture* texture);
  PLAT_RESULT LockTexture(CPlatTexture* texture, unsigned level, PLAT_LOCKED_RECT* locked, const PLAT_RECT* rect,
                          uint32_t flags);
  PLAT_RESULT UnlockTexture(CPlatTexture* texture, unsigned level);
  PLAT_RESULT ReadTexture(CPlatTexture* texture, unsigned level, std::vector<uint32_t>* pixels);
  // False, with a line on stderr, while the level misses drawing skipped with rasterizing off.
  bool LevelReadable(CPlatTexture* texture, unsigned level);
  // Reads a level packed (rows without padding) into `bytes`, or writes it from there.
  void GetTextureLevel(CPlatTexture* texture, unsigned level, std::vector<uint8_t>* bytes);
  void PutTextureLevel(CPlatTexture* texture, unsigned level, const uint8_t* bytes, unsigned pitch);

  // Drawing (PlatDeviceDraw.cpp).
  void CreateDrawData();
  void DeleteDrawData();
  // Back to the defaults of a new device (Reset): no shader, buffers or format.
  void ResetDrawState();
  void ForgetVertexShader(CPlatVertexShader* shader);
  void CreateBufferObject(CPlatBuffer* buffer);
  void UploadBuffer(CPlatBuffer* buffer, uint32_t offset, uint32_t size);
  // Grows the buffer's OpenGL store to hold its first `end` bytes, filled from its
  // contents; true when it did.
  bool CoverBuffer(CPlatBuffer* buffer, uint64_t end);
  void DeleteBufferObject(unsigned name);
  void ForgetBufferBindings();
  // One of the context's buffers for draws from memory, made on first use.
  unsigned UserPointerBuffer(unsigned* buffer);
  SFixedFunctionKey CurrentFixedFunctionKey() const;
  SDrawProgram* ProgramFor(const SFixedFunctionKey& key);
  // Sets the constant registers the program's copy does not have yet.
  void UploadConstants(SDrawProgram* program);
  PLAT_RESULT CheckDraw(uint32_t type) const;
  bool PrepareDraw(SPlatGLContext* ctx);
  void BindStageTexture(SPlatGLContext* ctx);
  void BindLayout(SPlatGLContext* ctx, unsigned buffer, uint32_t offset, uint32_t stride);
  // OpenGL texture on a stage; 0 while none is set.
  unsigned StageTexture(uint32_t stage) const;
  // A texture goes: no stage keeps it, and contexts bind their textures again.
  void ForgetTexture(CPlatTexture* texture);

  std::recursive_mutex m_lock;
  CPlatDirect3D* m_pDirect3D;
  unsigned m_uAdapter;
  PLAT_DEVTYPE m_eType;
  uint32_t m_uBehavior;
  std::shared_ptr<CPlatGLContexts> m_contexts;
  std::shared_ptr<CPlatWindow> m_window;
  const SPlatGL* m_gl = nullptr;
  uint64_t m_uSerial;  // tells this device's per-context data from an older device's

  PLAT_PRESENT_PARAMETERS m_params;
  int m_iSamples = 0;
  unsigned m_uColorBuffer = 0;
  unsigned m_uDepthBuffer = 0;
  unsigned m_uResolveBuffer = 0;
  uint64_t m_uBackBufferSerial = 0;
  // The main thread draws straight into the window's surface while no other
  // thread holds a context: the present is then only the swap. The device's own
  // framebuffers serve the loading thread and windows without such a surface.
  bool m_bWindowSurfaceFits = false;
  bool m_bFillWindowAlpha = false;  // the desktop may blend the window by its alpha
  // Where the back buffer's picture was last drawn. When the main thread comes
  // back to the window's surface after another thread drew into the device's
  // own back buffer, that picture is copied over first. (The other way round the
  // other thread cannot read the window's surface; it starts from its own
  // framebuffers, as the loading screen does, drawing whole frames.)
  bool m_bPictureOnWindow = false;

  uint32_t m_aRenderStates[PLAT_RS_SLOT_COUNT] = {};
  uint32_t m_aSamplerStates[PLAT_MAX_SAMPLERS][PLAT_SAMP_SLOT_COUNT] = {};
  uint32_t m_aStageStates[PLAT_MAX_TEXTURE_STAGES][PLAT_TSS_SLOT_COUNT] = {};
  PLAT_VIEWPORT m_viewport;
  PLAT_RECT m_scissor;
  bool m_bScissorWhole = true;  // the whole render target, whatever its size
  uint64_t m_uStateVersion = 1;

  bool m_bInScene = false;
  bool m_bSkippedDrawing = false;  // the back buffer misses drawing rasterizing off skipped
  bool m_bLost = false;
  bool m_bLoseAtPresent = false;

  EPlatDeviceOp m_eOp = PLAT_OP_CREATE;
  SPlatDeviceCounters m_counters;
  std::set<CPlatResource*> m_resources;
  int m_iDefaultPoolResources = 0;

  struct SDrawDataDeleter {
    void operator()(SDrawData* data) const;
  };
  std::unique_ptr<SDrawData, SDrawDataDeleter> m_draw;
  uint64_t m_uBufferEpoch = 1;  // moves on when buffer names may have been reused
  // Render target 0 when it is a texture level (a reference held); null while
  // drawing into the back buffer.
  CPlatSurface* m_pRenderTarget = nullptr;
  uint64_t m_uTargetSerial = 0;      // changes with every new render target
  unsigned m_uTargetDepthBuffer = 0; // single-sample depth for targets of a multisampled device
};
