#pragma once
// The renderer: the one object through which everything reaches the screen. It owns the OpenGL
// context of the application window (a compatibility-profile context through SDL, entry points through
// GLEW), the render path (a root pass and every named pass and render group), the post materials, and
// the three lists of functions run around a device reset. Once per frame the application brackets
// RenderFrame with BeginScene, EndScene and Present; the frame walks the render path from the root
// pass, binds targets and viewports lazily, and clears.
//
// Drawing groups of renderables joins the walk with materials, techniques and shaders; until then a
// draw pass applies its target and viewport and draws nothing.

#include <cstdint>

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
class NGLObjectVertexBuffer;
class NGLObjectVertexDeclaration;
class NIndexBuffer;
class NPostMaterial;
class NRenderGroup;
class NRenderPass_Subpasses;
class NRenderTarget;
class NRenderableInterface;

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
    NUtilVector<NPostMaterial*> postMaterials;              // informed and drawn every frame; owned

    // Draw state of the walk.
    NRenderTarget* currentTarget;       // null: the back buffer
    NHashedString passName;             // "NULL" at construction and at the start of every frame
    NRenderViewport viewport;           // the viewport last applied
    NUtilVector<NRenderTarget*> targetStack;
    NUtilVector<NRenderViewport> viewportStack;
    bool targetPending, viewportPending;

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
    // Rebuilds the device's resources for the window and takes the size; nothing before Init succeeded.
    void Reset(SDL_Window* window, int& width, int& height);
    void SetDeviceLost(bool lost);     // becoming lost runs the device-lost hooks first
    void DestroyAllAssets();           // deletes the root pass, every pass, group and post material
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

    // Post materials: the renderer informs and draws the listed ones every frame.
    void AddPostMaterial(NPostMaterial* material);     // appended unless already listed
    void RemovePostMaterial(NPostMaterial* material);  // first occurrence removed; nothing when absent

    // GPU buffers of vertex streams and indices, each a wrapper in the GL object list. No buffer stays
    // bound after any of these. Without a GL context nothing is made (out null, with a log line) and
    // destroying only releases the wrapper, so holders can let go of their buffers after the context went.
    // A lock maps the whole buffer (write-only when discard is asked, else read-write) and returns the
    // mapping at offset; null, with nothing left mapped, when offset and size do not lie inside the buffer
    // or GL cannot map it. A size of 0 or less means up to the end.
    void CreateVertexBuffer(int byteSize, bool dynamic, NGLObjectVertexBuffer*& out);
    void* LockVertexBuffer(NGLObjectVertexBuffer* buffer, int offset, int size, bool discard);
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

private:
    NRenderer();
    ~NRenderer();
    NRenderer(NRenderer const&) = delete;
    NRenderer& operator=(NRenderer const&) = delete;

    void ApplyDefaultState();
    void VisitPass(NRenderPassInterface* pass);
    void VisitSubpasses(NRenderPass_Subpasses* pass);
    void ApplyPendingState();
    bool HasContext() const { return context != nullptr; }

    static uint32_t automaticPassCount;  // names handed out so far in this run; a new renderer does not restart it
    static NRenderer* instance;
};
