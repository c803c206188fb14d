#pragma once
// The renderer: the one object through which everything reaches the screen. It owns the OpenGL
// context of the application window (a compatibility-profile context through SDL, entry points through
// GLEW), the render path (a root pass and every named pass and render group), the post materials, and
// the three lists of functions run around a device reset. Once per frame the application brackets
// RenderFrame with BeginScene, EndScene and Present; the frame walks the render path from the root
// pass, binds targets and viewports lazily, clears, and draws render groups: each group in runs of
// renderables that share a technique, every pass of the technique once per run, with the parameters of
// the four scopes (material, matinst, renderable, rendinst) pulled from the informants of each member.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "NColor.h"
#include "NHashedString.h"
#include "NRTTIBase.h"
#include "NRenderPassInterface.h"
#include "NRenderPass_SetViewport.h"
#include "NUtilMap.h"
#include "NUtilSet.h"
#include "NUtilVector.h"

struct SDL_Window;
struct NVertStr;
class NGLObjectIndexBuffer;
class NRenderPass_SetTarget;
class NGLObjectShader;
class NGLObjectTechnique;
class NGLObjectTechniquePass;
class NGLObjectRenderBuffer;
class NGLObjectRenderTarget;
class NGLObjectTexture;
class NGLObjectVertexBuffer;
class NGLObjectVertexDeclaration;
class NBitmap;
class NIndexBuffer;
class NMaterialInterface;
class NMaterial;
class NMaterialInst;
class NMesh;
class NRenderable;
class NRenderableInst;
class NResource;
class NShader;
class NGLObjectShaderParamHandle;
class NMatrix;
struct NVec4;
struct NTechnique;
class NVertexStreamSet;
class NPostMaterial;
class NRenderGroup;
class NRenderPass_Subpasses;
class NRenderTarget;
class NRenderableInterface;
class NTexture;

// Every render-state key read from a technique pass with the set of values used with it; the
// developer display prints it (main thread only).
extern NUtilMap<NUtilSet<NHashedString>, NHashedString> RenderStateValueSets;

// The renderer library's build banner, listed with the other libraries' banners at start-up.
char const* GetRendererLibConfig();

class NRenderer {
public:
    typedef void (*ResetHook)();

    // Names of start-up problems, keys of section "D3DInitWarnings" of the string file "General".
    static char const* const kWarningNoContext;  // the GL context could not be created
    static char const* const kWarningNoGLEW;     // GLEW could not load the GL entry points

    SDL_Window* window;                 // the window the context belongs to; replaced by Reset
    void* context;                      // the SDL GL context, null until Init succeeded
    bool hasARBFramebufferObject;       // recorded at Init; nothing branches on them
    bool hasEXTFramebufferObject;
    bool bDeviceLost;                   // false at construction; set only by SetDeviceLost
    bool initialised;                   // the GL device is up; false until Init succeeded
    bool inScene;                       // between BeginScene and EndScene
    bool ready;                         // true at construction; scenes and presents alternate
    int backBufferWidth, backBufferHeight;  // pixels of the window's drawable
    int targetWidth, targetHeight;          // pixels of the bound target; viewports are fractions of it
    NUtilVector<ResetHook> preResetHooks;    // run in order before a reset (unless the device is lost)
    NUtilVector<ResetHook> postResetHooks;   // run in order after a reset (unless the device is lost)
    NUtilVector<ResetHook> deviceLostHooks;  // run in order when the device becomes lost
    bool dumpRequested;                 // the render-target dump of the next frame; cleared at the end of every frame
    int dumpCounter;
    NRenderPass_Subpasses* rootPass;    // "__VORK_Root_Pass"; owned, not in the pass map; null until Init
    NUtilMap<NRenderPassInterface*, NHashedString> passes;  // every named pass; owned
    NUtilMap<NRenderGroup*, NHashedString> groups;          // every render group; owned
    NUtilVector<NPostMaterial*> postMaterials;              // handed over by render-path loading; owned
    NUtilVector<NResource*> resources;                      // rebuilt around a device reset; not owned

    // Draw state of the walk.
    NRenderTarget* currentTarget;       // null: the back buffer
    NHashedString passName;             // "NULL" at construction and at the start of every frame
    NRenderViewport viewport;           // the viewport last applied
    NUtilVector<NRenderTarget*> targetStack;
    NUtilVector<NRenderViewport> viewportStack;
    bool targetPending, viewportPending;
    // The run of the group being drawn: its shader and technique, and the templates whose "material" and
    // "renderable" scopes were informed last in this pass. None owned.
    NShader* runShader;
    NTechnique* runTechnique;
    NGLObjectTechnique* runGLTechnique;
    NMaterial* lastMaterialTemplate;
    NRenderable* lastRenderableTemplate;
    NUtilVector<NRenderableInterface*>* groupList;  // the renderables of the group being drawn
    int drawIndex, runEnd;
    // The current target's depth holds 1 (the far plane) everywhere: it was cleared whole to 1 and nothing
    // was drawn since. False at the start of every frame and whenever the target changes.
    bool depthFarSinceClear = false;
    // Whoever must see the frame as it is drawn: called as the walk starts, after the passes of each
    // target setter it visits (that setter; it may hide passes later in the path, which the walk then
    // leaves out) and as the walk ends. Null: nothing called.
    struct FrameWatch {
        void (*begin)() = nullptr;
        void (*targetDone)(NRenderPass_SetTarget* setter) = nullptr;
        void (*end)() = nullptr;
    };
    FrameWatch frameWatch;

    static NRenderer* GetInstance();   // created on first use
    static NRenderer* PeekInstance();  // the renderer or null; never creates
    static void DestroyInstance();     // Deinit, then deletes the renderer

    // Asks SDL for what the renderer's context needs: double buffering, 24-bit depth, 8-bit stencil, a
    // compatibility profile. Call before creating the window (the X visual is chosen with the window).
    static void SetWindowAttributes();

    // Creates and makes current the GL context of the window, starts GLEW and applies the default state.
    // On failure appends the problem's name to warnings, logs it, releases what it made, leaves initialised
    // false and returns false. vsync is not used by this back end.
    bool Init(SDL_Window* window, int& width, int& height, bool& vsync, NUtilVector<NHashedString>& warnings);
    // Rebuilds the device's resources for the window and takes the size; nothing before Init succeeded:
    // registered resources release their dynamic buffers, render targets are made again at their current
    // size under their names, and the resources renew their buffers.
    void Reset(SDL_Window* window, int& width, int& height);
    void SetDeviceLost(bool lost);     // becoming lost runs the device-lost hooks first
    // Deletes the root pass, every render target, pass, group and post material, and every registered mesh.
    void DestroyAllAssets();
    void Deinit();                     // DestroyAllAssets, then the context is released and forgotten

    void AddPreResetHook(ResetHook hook);    // each hook at most once
    void AddPostResetHook(ResetHook hook);
    void AddDeviceLostHook(ResetHook hook);

    // The frame.
    void BeginScene();   // enters a scene when not in one and the previous one was presented
    void EndScene();     // leaves the scene
    void Present();      // outside a scene: swaps the window's buffers; inside one nothing
    void RenderFrame();  // walks the render path from the root pass, then clears dumpRequested

    // Clears of the current target (its viewport and scissor apply). Nothing before Init succeeded.
    void ClearBuffers(bool clearColor, bool clearDepth, NColor32 color, float depth);
    void ClearColorAndDepth(NColor32 color, float depth);
    void ClearColor(NColor32 color);
    void ClearDepth(float depth);
    void Clear(uint32_t colorWord);  // the colour word (alpha in the top byte, then red, green, blue) as ClearColor
    // True while a draw at the far plane of the current viewport would write only the depth the target
    // already holds: its depth was cleared whole to 1, nothing was drawn since, and the viewport's depth
    // range ends at 1.
    bool DepthHoldsFarPlane() const;

    // The viewport in pixels of the bound target: x = floor(X w + 0.5), y = floor((1 - (H + Y)) h + 0.5),
    // width = floor(W w + 0.5), height = floor(H h + 0.5); the scissor follows it.
    static void ViewportToPixels(NRenderViewport const& v, int targetW, int targetH, int& x, int& y, int& w, int& h);
    void SetViewport(NRenderViewport const& v);
    void SetRenderTarget(NRenderTarget* target);  // null: the back buffer
    void SetBackBufferTarget();

    // Passes. The pass of that name when it exists and is a T, else null.
    template <class T>
    T* GetRenderPass(NHashedString const& name) {
        auto* const node = passes.find(name);
        return node != nullptr ? Cast<T>(node->value) : nullptr;
    }

    // The pass of that name: the existing one when it is a T, null when it is of another class, else a
    // new T entered under the name. A null or empty name is first replaced, in the caller's variable too,
    // by GetAutomaticPassName.
    template <class T>
    T* CreateRenderPass(NHashedString& name) {
        if (name == gNullHashedString || name == gEmptyHashedString) name = GetAutomaticPassName();
        auto* const node = passes.find(name);
        if (node != nullptr) return Cast<T>(node->value);
        T* const pass = new T(kEnforce, name);
        passes.insert(pass, name);
        return pass;
    }

    NHashedString GetAutomaticPassName();               // "__VORK_AUTO_PASS_%08x" with a counter from 0
    void DestroyRenderPass(NHashedString const& name);  // deletes the pass; nothing when the name is unknown

    // Groups.
    NRenderGroup* CreateRenderGroup(NHashedString const& name);  // the group of that name, made when missing
    NRenderGroup* GetRenderGroup(NHashedString const& name);     // or null
    int AddToRenderGroup(NRenderableInterface* renderable, NHashedString const& group);  // the group's count; 0 without the group
    void RemoveFromRenderGroup(NRenderableInterface* renderable, NHashedString const& group);
    void RemoveFromAllRenderGroups(NRenderableInterface* renderable);
    NRenderableInterface* GetFirstInRenderGroup(NHashedString const& group);  // null when missing or empty
    void DestroyRenderGroup(NHashedString const& name);

    // A translucent black dimming over a whole target, its alpha running from the top edge to the bottom
    // one (the menus' backdrop), need not be drawn when every pixel under it is black or drawn by a material
    // that darkens itself alike (NMaterialInterface::FoldsDimming): its owner then leaves it out and sets
    // foldedDimming for the frame, and those materials darken their colour by it. All 0 darkens nothing.
    struct FoldedDimming {
        float topAlpha = 0.0f;     // the black's alpha along the target's top edge
        float bottomAlpha = 0.0f;  // and along its bottom edge
        float height = 1.0f;       // the target's height in pixels
    };
    FoldedDimming foldedDimming;
    // The renderer's folded dimming as the shaders' "FoldedDim": top alpha, bottom alpha, target height, 0.
    // Darkens nothing without a renderer.
    static NVec4 FoldedDimParam();
    // True when the next frame, walking the path, reaches the group once, with no other member of it
    // drawing, on a target its viewport covers whole, whose colour was last cleared whole to black in that
    // frame and drawn on since only by materials that fold the dimming; targetHeight is then the target's.
    bool CanFoldDimming(NHashedString const& group, int& targetHeight);

    void AddGroupToPass(NHashedString const& group, NHashedString const& pass);       // once; when both exist
    void RemoveGroupFromPass(NHashedString const& group, NHashedString const& pass);

    // Post materials the renderer owns and deletes with the render path.
    void RegisterPostMaterial(NPostMaterial* material);    // appended unless already listed
    void UnregisterPostMaterial(NPostMaterial* material);  // taken out, not deleted; nothing when absent

    // Objects with dynamic GPU buffers, told around a device reset; not owned.
    void RegisterResource(NResource* resource);    // once
    void UnregisterResource(NResource* resource);  // resources unregister themselves before they go
    void ReleaseDynamicResources();                // ReleaseDynamic on each, in list order
    void RenewDynamicResources();                  // RenewDynamic on each, in list order

    // Called by destructors so nothing the renderer holds points at freed memory: a renderable leaves
    // every group; a material leaves every renderable of the groups and the post-material list; a shader
    // stops being the run's shader.
    void ForgetRenderable(NRenderableInterface* renderable);
    void ForgetMaterial(NMaterialInterface* material);
    void ForgetShader(NShader* shader);

    // ---- Shaders and their parameters ------------------------------------------------------------
    // A shader shared by name through NShaderMgr, built from its technique files on first use.
    NShader* LoadShader(char const* fileName, NHashedString name);
    void ReleaseShader(NHashedString name);  // the release that brings the count to 0 deletes it
    // The shader's techniques, and for every pass its parameter handles, samplers and four scope sets
    // from the "Uniforms" and sampler sections of the pass's state file.
    void BuildShaderParams(NShader* shader, NHashedString name, NGLObjectShader*& list);
    NGLObjectShaderParamHandle* GetShaderParamHandle(NGLObjectTechniquePass* pass, char const* name);  // or null
    // One linked pass's handles, samplers and mappings into its wrapper in the shader; once per pass.
    void BuildPassParams(NShader* shader, NGLObjectTechniquePass* pass);
    // Write the uniform at the handle's location in the program in use. A null handle writes nothing; a
    // value of a kind the uniform's GL type cannot take writes nothing and is logged once per uniform; an
    // array writes at most the uniform's own element count.
    void SetShaderBool(NGLObjectShaderParamHandle* handle, bool value);
    void SetShaderBoolArray(NGLObjectShaderParamHandle* handle, int const* values, int count);
    void SetShaderInt(NGLObjectShaderParamHandle* handle, int value);
    void SetShaderIntArray(NGLObjectShaderParamHandle* handle, int const* values, int count);
    void SetShaderFloat(NGLObjectShaderParamHandle* handle, float value);
    void SetShaderFloatArray(NGLObjectShaderParamHandle* handle, float const* values, int count);
    void SetShaderVector(NGLObjectShaderParamHandle* handle, NVec4 const& value);   // vec2, vec3 or vec4 by the uniform
    void SetShaderVectorArray(NGLObjectShaderParamHandle* handle, NVec4 const* values, int count);
    void SetShaderMatrix(NGLObjectShaderParamHandle* handle, NMatrix const& value); // mat2, mat3 or mat4 by the uniform
    void SetShaderMatrixArray(NGLObjectShaderParamHandle* handle, NMatrix const* values, int count);
    // Binds the registered texture of that name on the unit of every sampler the texture parameter feeds,
    // with the samplers' states; nothing for "NULL", an unregistered name or a handle that feeds nothing.
    void SetShaderTexture(NGLObjectShaderParamHandle* handle, NHashedString textureName);
    void ClearShaderTexture(int type);  // nothing in this back end

    // GL error codes as their names and the reference page's sentence.
    static char const* GetGLErrorName(unsigned int error);         // "Unknown GL error code" for others
    static char const* GetGLErrorDescription(unsigned int error);  // "Unknown GL error" for others

    // GPU buffers of vertex streams and indices, each a wrapper in the GL object list. No buffer stays
    // bound after any of these. Without a GL context nothing is made (out null, with a log line) and
    // destroying only releases the wrapper, so holders can let go of their buffers after the context went.
    // A lock maps the whole buffer (write-only when discard is asked, else read-write) and returns the
    // mapping at offset; null, with nothing left mapped, when offset and size do not lie inside the buffer
    // or GL cannot map it. A size of 0 or less means up to the end.
    void CreateVertexBuffer(int byteSize, bool dynamic, NGLObjectVertexBuffer*& out);
    void* LockVertexBuffer(NGLObjectVertexBuffer* buffer, int offset, int size, bool discard);
    // Sets aside the storage a dynamic buffer was made without; nothing when it has it.
    void GiveVertexBufferItsStorage(NGLObjectVertexBuffer* buffer);
    void UnlockVertexBuffer(NGLObjectVertexBuffer* buffer);
    void DestroyVertexBuffer(NGLObjectVertexBuffer*& buffer);  // deletes the GL buffer, releases the wrapper, nulls the pointer
    // The same on GL_ELEMENT_ARRAY_BUFFER; the new wrapper goes into the owner's buffer field (nothing without
    // an owner). Index buffers are always mapped read-write.
    void CreateIndexBuffer(int byteSize, int unused, bool dynamic, NIndexBuffer* owner);
    void* LockIndexBuffer(NGLObjectIndexBuffer* buffer, int offset, int size);
    void UnlockIndexBuffer(NGLObjectIndexBuffer* buffer);
    void DestroyIndexBuffer(NIndexBuffer* owner);  // the owner's buffer field is nulled
    // A wrapper holding a copy of the count descriptors, in order; no GL call. Null for a negative count
    // or missing descriptors.
    void CreateVertexDeclaration(NVertStr const* elements, int count, NGLObjectVertexDeclaration*& out);
    void DestroyVertexDeclaration(NGLObjectVertexDeclaration*& declaration);  // releases it and nulls the pointer

    // ---- Textures and render targets in the back end ------------------------------------------------
    // Texture format codes: 1 RGB8, 2 RGBA8, 3 RGBA16F, 4 RGBA32F, 5 R16F, 4097 DXT1, 4098 DXT3, 4099 DXT5;
    // codes above 4095 are block-compressed. Without a GL context nothing is made and destroying only
    // releases wrappers.
    NUtilVector<NRenderTarget*> renderTargets;  // every live render target, in creation order
    NRenderTarget* FindRenderTarget(NHashedString const& name) const;  // the live target of that name, or null

    static int GetGLTextureFormat(int format);  // the GL internal format of a code; -1 for any other code
    // A 2D texture with max(1, mipCount) levels halving down from width x height, each read from data in
    // order when data is given (bytesPerUnit bytes per pixel, BGR with 3 and BGRA otherwise, or per 4 x 4
    // block when compressed), else storage only. GL samples exactly the levels made, except with mipCount
    // 0, which leaves the level range open for generated mipmaps. out is null, with a log line, for an
    // unknown format, a size GL cannot take, a mip count beyond the full chain, a unit size that does not
    // fit the format, data that ends early or a GL error. mipCountOut = mipCount either way.
    void CreateTextureObject(int width, int height, int format, int mipCount, int ignored, NGLObjectTexture*& out, int& mipCountOut,
                             FILE* data, int bytesPerUnit, bool compressed);
    // A one-level 8-bit RGBA texture (format 2) holding width x height pixels, red first, the first row at
    // the top: what CreateTextureObject with one level, then a lock, a write of every pixel and an unlock
    // of level 0 make, uploaded once (no empty storage first, no read-back). Refused as CreateTextureObject refuses.
    void CreateTextureObjectFromPixels(int width, int height, uint32_t const* pixels, NGLObjectTexture*& out, int& mipCountOut);
    // A texture from a DDS file found through the stream sources. False, with a log line, when the file
    // cannot be opened or is refused (outputs unchanged). A cube map reports cube and loads its first face.
    bool LoadDDSTexture(char const* path, NGLObjectTexture*& out, int& width, int& height, int& mipCount, bool& cube);
    // What LoadDDSTexture would report of the file, from its header alone (checked as it checks it), with
    // no texture made. False, with the same log line, when the file cannot be opened or is refused.
    bool ReadDDSTextureSize(char const* path, int& width, int& height, int& mipCount, bool& cube);
    void DestroyTextureObject(NGLObjectTexture*& texture);  // deletes the GL texture, releases the wrapper, nulls the pointer
    // Cube textures have no GL object in this back end: out is null, mipCountOut = mipCount.
    void CreateCubeTextureObject(int size, int format, int mipCount, bool unused, NGLObjectTexture*& out, int& mipCountOut);
    void DestroyCubeTextureObject();  // nothing
    // A CPU copy of the level as 8-bit RGBA (red first, the level's own size), owned by the texture until
    // the unlock uploads it back. Null, with a log line, for a level the texture lacks or a texture locked already.
    void* LockTextureObject(NGLObjectTexture* texture, int level, bool unused);
    void UnlockTextureObject(NGLObjectTexture* texture, int level);  // nothing unless locked
    // Copies min(bytes, width x height x 4) bytes of level 0 as 8-bit RGBA to destination; the rest stays as it was.
    void ReadTexturePixels(NGLObjectTexture* texture, void* destination, size_t bytes);
    // A render target's colour texture (one level, storage only) and framebuffer (its depth-stencil buffer comes later);
    // the target is listed in renderTargets unless recreating. The framebuffer bound for drawing before
    // the call stays bound. Nothing is made, with a log line, when the colour texture is refused.
    void CreateRenderTargetObjects(NRenderTarget* target, NGLObjectRenderTarget*& framebuffer, NGLObjectTexture*& texture,
                                   NGLObjectRenderBuffer*& depth, bool recreating);
    // The target's depth-stencil buffer (GL_DEPTH24_STENCIL8, the target's size), made and attached when
    // first needed: by a clear of part of its depth, or a draw with the depth test on, while the target is
    // bound. It replaces a stencil buffer standing in for it, and holds a clear noted there (whatever GL's
    // clear values, masks and scissor, which it leaves as they were). Nothing when it has one or no
    // framebuffer. What is bound stays bound.
    void AttachDepthStencil(NRenderTarget* target);
    // A stencil-only buffer (GL_STENCIL_INDEX8) attached in place of the depth-stencil buffer by a clear of
    // all of a target's depth while it has none; nothing when it has either. What is bound stays bound.
    void AttachStencilStandIn(NRenderTarget* target);
    void DestroyRenderTargetObjects(NRenderTarget* target, NGLObjectRenderTarget*& framebuffer, NGLObjectTexture*& texture,
                                    NGLObjectRenderBuffer*& depth, bool recreating);
    // Makes the target's framebuffer current for drawing, sizes the viewport and scissor to the whole target
    // and marks it drawn. A target without GL objects binds the back buffer's framebuffer.
    void BindRenderTargetObjects(NRenderTarget* target);
    // ---- End of textures and render targets ---------------------------------------------------------

    // ---- Textures by name (texture manager) ---------------------------------------------------------
    // Forwarded to NTexMgr: a registered name is shared with its count raised, else the texture is made
    // and registered with count 1; the release that brings the count to 0 deletes it.
    NTexture* LoadTexture(char const* fileName, NHashedString name, void (*callback)(NBitmap*));
    NTexture* CreateTexture(int width, int height, int format, NHashedString name, bool mipmaps, bool unused, bool cube);
    NTexture* CreateTextureFromBitmap(NBitmap const* image, NHashedString name, void (*callback)(NBitmap*));
    void ReleaseTexture(NHashedString name);
    // ---- End of textures by name --------------------------------------------------------------------

    // ---- Techniques and render states ------------------------------------------------------------
    // A shader's technique list comes from its technique files: "<base>_GLSL.xml" names the techniques and
    // their passes, and each pass is built from "<base>_<technique>_<pass>" + "_VS.glsl", "_PS.glsl" and
    // "_State.ini", all read through the stream sources. Without a GL context nothing is loaded and
    // releasing only frees wrappers.
    NGLObjectShader* currentTechniqueList = nullptr;  // the current shader's technique list; not owned
    NGLObjectTechnique* currentTechnique = nullptr;
    NGLObjectTechniquePass* currentPass = nullptr;
    int techniquePassCount = 0;  // passes of the current technique, recorded by BeginTechnique

    // The technique list of the shader file ("name.fxo": the last four characters are dropped for the base
    // name). out is null when no source holds the description, and, with a log line, when there is no
    // context or the description is refused (too large, too many techniques or passes). A technique any of
    // whose passes lacks a file, or fails to compile or link (a message box with GL's log), is left out of
    // the list with a log line; the list may end up empty.
    void LoadTechniques(char const* shaderFile, NGLObjectShader*& out);
    // A technique's programs are compiled and linked when it is first drawn (or its pass begun), each once:
    // true when the pass's program is linked; a failure shows its error box and log line at that first
    // use and the pass stays failed, so it is not tried or reported again.
    bool LinkPass(NGLObjectTechniquePass* pass);
    bool LinkTechnique(NGLObjectTechnique* technique);  // every pass; true when all are linked (else it draws nothing)
    int LinkTechniques(NGLObjectShader* list);          // every technique now; the number that link whole
    int linkedPrograms = 0;                             // programs linked in this renderer's life
    void ReleaseTechniques(NGLObjectShader*& list);  // deletes every pass's GL objects and wrappers, then the list; nulls the pointer
    // Only the wrappers, for a shader that outlives the renderer (its GL objects went with the context).
    static void ReleaseTechniqueWrappers(NGLObjectShader*& list);
    void ReleaseShaderDynamic(NGLObjectShader* list);  // nothing: the GL objects survive a device reset
    void RenewShaderDynamic(NGLObjectShader* list);    // nothing
    NGLObjectTechnique* FindGLTechnique(NGLObjectShader* list, char const* name);  // first of that name (any case), or null
    bool IsCurrentShader(NGLObjectShader* list) const { return list == currentTechniqueList; }
    void SetCurrentShader(NGLObjectShader* list);               // no current technique and pass
    void SetCurrentTechnique(NGLObjectTechnique* technique);    // no current pass
    void BeginTechnique();                 // records the current technique's pass count (0 without one); no current pass
    void BeginTechniquePass(int index);    // uses that pass's program and applies its render states; no pass when out of range
    void EndTechniquePass();               // no current pass
    void ApplyRenderStates();              // the current pass's render states; states it does not name stay as they were
    // The current pass's sampler states for the sampler uniform, on the texture bound to GL_TEXTURE_2D.
    void ApplySamplerStates(NHashedString sampler, NHashedString texture);
    // ---- End of techniques and render states ----------------------------------------------------

    // ---- Vertex streams, index buffers and meshes ------------------------------------------------
    // What the last mesh bound, so the next one with the same geometry skips rebinding. Streams are bound
    // against the attributes of the current pass's program and rebound when the program changed; a set or
    // index buffer being destroyed is forgotten here first, so a new one at the same address is bound anew.
    NVertexStreamSet* currentStreams = nullptr;
    NIndexBuffer* currentIndexBuffer = nullptr;
    unsigned int streamsProgram = 0;  // the program currentStreams were bound against
    int vertexCount = 0;              // vertices of currentStreams
    int indexCount = 0;               // indices of currentIndexBuffer
    NUtilVector<NMesh*> meshes;       // meshes handed over by render-path loading; owned with their geometry

    // Makes the set's streams the vertex attributes of the current pass, each by the attribute name its
    // usage has in the pass. A set without vertices (or null) leaves no geometry bound, so nothing draws.
    void SetVertexStreams(NVertexStreamSet* set);
    // Binds the element buffer. A buffer without indices (or null) leaves none bound, so nothing draws.
    void SetIndexBuffer(NIndexBuffer* buffer);
    // Draw the bound indices: count primitives, or all of them for -1 (all vertices for points). Nothing
    // without bound streams and indices, for another negative count, or (with a log line) when an index
    // lies past the bound vertices; a count beyond the bound indices draws only the whole primitives they hold.
    void DrawIndexedTriangles(int count);
    void DrawIndexedLines(int count);
    void DrawIndexedPoints(int count);
    void ForgetVertexStreams(NVertexStreamSet const* set);  // the set is no longer current, if it was
    void ForgetIndexBuffer(NIndexBuffer const* buffer);
    void RegisterMesh(NMesh* mesh);    // listed once; deleted with its set and index buffer by DestroyAllAssets
    void UnregisterMesh(NMesh* mesh);  // unlisted; the caller owns it again
    void DestroyRegisteredMeshes();    // each mesh's set and index buffer, then the mesh; the list emptied
    // ---- End of vertex streams, index buffers and meshes -----------------------------------------

private:
    NRenderer();
    ~NRenderer();
    NRenderer(NRenderer const&) = delete;
    NRenderer& operator=(NRenderer const&) = delete;

    void ApplyDefaultState();
    // CreateTextureObject's work, with level 0 taken from pixels (8-bit RGBA) when they are given instead of data.
    void MakeTextureObject(int width, int height, int format, int mipCount, NGLObjectTexture*& out, int& mipCountOut, FILE* data,
                           uint32_t const* pixels, int bytesPerUnit, bool compressed);
    void VisitPass(NRenderPassInterface* pass);
    void VisitSubpasses(NRenderPass_Subpasses* pass);
    void ApplyPendingState();
    void DrawGroup(NRenderGroup* group);
    void DrawGroupRun();
    void DrawGroupPass(int passIndex);
    void DumpRenderTarget(NRenderTarget* target);  // "RENDER_TARGET_OUTPUT_%04d.bmp" in the working folder
    // Techniques: one pass made from its state file, its GLSL files left for its first draw (null, with a
    // log line, when a file is missing or refused), and a pass's GL objects and wrappers deleted.
    NGLObjectTechniquePass* BuildTechniquePass(char const* base, char const* technique, char const* passName);
    void DeleteTechniquePass(NGLObjectTechniquePass* pass);
    bool HasContext() const { return context != nullptr; }
    // Vertex streams and meshes: count primitives of the GL mode from the bound indices, checked.
    void DrawIndexed(unsigned int mode, int count, int perPrimitive);

    static uint32_t automaticPassCount;  // names handed out so far in this run; a new renderer does not restart it
    static NRenderer* instance;
};
