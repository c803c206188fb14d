#pragma once
// An off-screen colour target with its depth-stencil buffer. The target itself is API-neutral: the
// renderer makes, binds, reads back and deletes the GL objects behind it, and lists every live target so
// a device reset can rebuild them at their current size and format.

#include "NRenderPathAsset.h"

class NGLObjectRenderBuffer;
class NGLObjectRenderTarget;
class NGLObjectTexture;

class NRenderTarget : public NRenderPathAsset {
    N_DECLARE_RTTI(NRenderTarget, NRenderPathAsset)
public:
    int width, height;     // pixels
    int format;            // texture format code; 0 when no known format was named
    bool mips;             // mip levels are generated when the texture is sampled after drawing
    bool depthStencil;     // set by the back end: every target gets a depth-stencil buffer
    bool drawn;            // bound for drawing since its texture was last sampled
    // Set before creation: the GL objects (and their memory) are made when the target is first bound,
    // sampled or read, not at creation. A screen-sized target a frame never uses then costs nothing.
    bool createOnFirstUse;
    bool awaitingUse;      // created on first use, and not used since its creation
    NHashedString name;    // "NULL" when the target has none
    NGLObjectRenderTarget* framebuffer;   // null while released
    NGLObjectTexture* colorTexture;       // null while released
    NGLObjectRenderBuffer* depthBuffer;   // null while released, and until a clear or draw needs one
    // A clear of the whole depth buffer before any draw tested depth there is kept here, not done: the
    // target gets only a stencil buffer (a byte a pixel, where depth and stencil take four), and the
    // depth-stencil buffer is made, cleared to this depth, when a draw first tests depth, or never.
    // Drawing with some depth or stencil buffer attached keeps the software rasterizer on the same path
    // as before the clear (without one it takes a faster path that rounds blending differently).
    bool depthClearPending;
    float pendingDepth;
    bool stencilStandIn;  // depthBuffer is that stencil-only buffer

    // Stores the fields and creates the GL objects (listed with the renderer).
    NRenderTarget(EEnforcement enforcement, NHashedString const& targetName, int targetWidth, int targetHeight, int targetFormat,
                  bool targetMips, bool targetDepthStencil);
    ~NRenderTarget() override;  // Release(false)

    void Create(bool recreating);   // the GL objects; listed with the renderer unless recreating
    void Release(bool recreating);  // the GL objects go; taken off the renderer's list unless recreating
    void Bind();                    // draws go here, viewport and scissor cover the whole target
    void MakeReady();               // the GL objects of a target awaiting its first use; nothing otherwise
    bool HasObjectsOfItsSize() const;  // its framebuffer and colour texture exist at width by height
    // Copies up to bytes bytes of the colour texture as 8-bit RGBA (4 bytes per pixel, red first) into
    // destination; nothing when the target has no texture.
    void ReadPixels(void* destination, size_t bytes);
    // A target sized as a fraction of the screen answers the two fractions; a target of fixed size false.
    virtual bool GetScreenScale(float& scaleX, float& scaleY) const { (void)scaleX; (void)scaleY; return false; }

protected:
    // For targets that compute their size before creating their GL objects (Reinitialise does that).
    explicit NRenderTarget(EEnforcement enforcement);
    void Reinitialise(NHashedString const& targetName, int targetWidth, int targetHeight, int targetFormat, bool targetMips, bool targetDepthStencil);
};
