#pragma once
// The frames of the dialog box: one entity (named "Dialog Backdrop" among the application's entities)
// with one instance of a full-view quad per panel ("Dialog", "Portrait", "ItemDesc"). Each frame the dialog
// consumer writes every panel's rectangle and visibility; when a panel is drawn, the entity answers the
// shader's per-panel parameters (where the quad goes and its proportions) and the material the ones all
// panels share (texture, sizes, mask colour, opacity). The shader "__VORK_Default_HUD_Backdrop" draws the
// nine-slice frame from them: corners of eight texels shown eight view pixels square at any panel size.
//
// The dialog library sits below the engine's components, so the entity keeps its panel instances itself
// (owned, each out of every render group before it goes) instead of in a renderable component.

#include "NEntity.h"
#include "NHashedString.h"
#include "NMaterial.h"
#include "NMesh.h"
#include "NShaderParamInformant.h"
#include "NUtilMap.h"

class NRenderableInst;
class DialogBackdropQuad;

// A panel's rectangle: width, height, x, y. The consumer writes pixels of the 256 by 208 view (x to the
// right, y down from the top-left corner) and, at the end of its frame, fractions of the view.
struct DialogPlacement {
    float width = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float y = 0.0f;

    DialogPlacement() {}
    DialogPlacement(float w, float h, float px, float py) : width(w), height(h), x(px), y(py) {}
    bool operator==(DialogPlacement const& other) const { return width == other.width && height == other.height && x == other.x && y == other.y; }
};

// Where a panel's text lies this frame, in view pixels: a see-through fill is solid under these rectangles,
// so the room behind never shows between the words. At most kMost; a consumer merges what does not fit.
struct DialogTextAreas {
    static constexpr int kMost = 4;
    DialogPlacement areas[kMost];
    int count = 0;

    // Adds a rectangle; one that overlaps or touches one already held is merged with it, and a rectangle
    // beyond the last place is merged with the last. Nothing for a rectangle without width or height.
    void Add(DialogPlacement const& area);
    static DialogPlacement Union(DialogPlacement const& a, DialogPlacement const& b);  // the rectangle holding both
};

class NDialogBackdrop : public NEntity, public NShaderParamInformant {
    N_DECLARE_RTTI(NDialogBackdrop, NEntity)
public:
    // The view the placements are fractions of, in pixels.
    static constexpr float kViewWidth = 256.0f;
    static constexpr float kViewHeight = 208.0f;

    DialogBackdropQuad* quad;  // owned; made by CreatePanels
    NUtilMap<NRenderableInst*, NHashedString> panelInstances;       // by panel name; owned
    NUtilMap<NHashedString, NShaderParamInformant*> panelOfInformant;  // each instance's panel name
    NUtilMap<DialogPlacement, NHashedString> placements;            // each panel's rectangle
    NUtilMap<DialogTextAreas, NHashedString> textAreas;             // each panel's text, in view pixels

    explicit NDialogBackdrop(EEnforcement enforcement = kEnforce);
    ~NDialogBackdrop() override;  // the instances leave their render groups and go, then the quad

    // The quad when there is none, then the panels "Dialog", "Portrait" and "ItemDesc" (those not made
    // yet), each hidden, at (0, 0, 0, 0) and in the render group.
    void CreatePanels(NHashedString renderGroup);
    NRenderableInst* GetPanel(NHashedString name) const;  // null when there is no such panel
    void SetPanelVisible(NHashedString name, bool visible);  // nothing for an unknown panel
    void HidePanels();
    bool IsAnyPanelVisible() const;

    // "wvpMat", "AspectRatio", "CornerScale", "CenterScale" and "TextArea0" to "TextArea3" (left, top, right
    // and bottom of a text area as fractions of the panel, all 0 for none) of the asking panel; others to
    // the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    static NHashedString const& DialogPanelName();  // "Dialog"
};

// The quad every panel draws: the whole view in clip space, texture coordinate (0, 0) at the top left.
class DialogBackdropQuad : public NMesh {
    N_DECLARE_RTTI(DialogBackdropQuad, NMesh)
public:
    explicit DialogBackdropQuad(EEnforcement enforcement = kEnforce);  // with a DialogBackdropMaterial of its own
    ~DialogBackdropQuad() override;  // the material, the streams and the indices go
};

class DialogBackdropMaterial : public NMaterial {
    N_DECLARE_RTTI(DialogBackdropMaterial, NMaterial)
public:
    static constexpr float kTextureSize = 32.0f;   // texels on a side of the frame picture
    static constexpr float kTextureSplit = 0.25f;  // its outer quarter (eight texels) is the border
    static constexpr float kCenterScale = 3.0f;

    bool loaded;  // the shader and texture were loaded (there was a GL context), so they are released

    explicit DialogBackdropMaterial(EEnforcement enforcement = kEnforce);  // shader and texture loaded by name
    ~DialogBackdropMaterial() override;  // both released by name
    // "MaskColor", "BackdropOpacity" (from "OpaqueDialogBoxes", read each time), "BackdropTexture",
    // "TexSize", "TexSplit"; others to the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
