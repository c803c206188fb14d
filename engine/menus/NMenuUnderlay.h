#pragma once
// A panel behind a group of widgets, placed like a widget (anchor, size, alignment) in menu units.

#include "NMenuSharedQuad.h"
#include "NShaderParamInformant.h"
#include "NVec2.h"

class NMesh;
class NRenderableInst;

class NMenuUnderlay : public NShaderParamInformant {
public:
    // The panel's corner, in units of its texture.
    static constexpr float kCornerUnits = 32.0f;

    float anchorX, anchorY;
    float left, top, width, height;
    int alignment;
    bool visible;  // the panel's render instance's visibility
    // The panel darkens itself as the menus' dimming darkens every other page's panels, on a page that
    // leaves the picture behind undimmed (the monitor's pages, whose test picture is judged as it is):
    // one look of frame and fill on every page. False: the dimming alone darkens it.
    bool dimsItself;
    NRenderableInst* instance;  // of the shared panel quad; null without a renderer

    NMenuUnderlay();
    ~NMenuUnderlay() override;

    void SetPosition(int align, float x, float y);
    void SetSize(float w, float h);
    virtual void UpdateLayout();  // the rectangle from anchor, size and alignment, floored
    bool ContainsPoint(NVec2 const& point) const;
    void SetVisible(bool show);  // the flag and the render instance's visibility
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    static int liveCount;  // the shared panel quad lives while this is above 0
    static NMesh* GetSharedQuad() { return sharedQuad.GetMesh(); }  // null while no underlay lives or without a renderer

private:
    static NMenuSharedQuad sharedQuad;
};
