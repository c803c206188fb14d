#pragma once
// The base widget of every menu: a line of text in a font, placed at an anchor point in the 1024 by 768
// menu space with one of nine alignments, with a selectable state, links to its neighbours for navigation,
// a click action for the pointer and a highlight quad behind it. Labels, the full-screen click target, the
// slider and the text field derive from it.

#include <cstdint>

#include "NColor.h"
#include "NHashedString.h"
#include "NMenuInputHandler.h"
#include "NMenuSharedQuad.h"
#include "NShaderParamInformant.h"
#include "NString.h"

class NFont;
class NGameMenu;
class NMesh;
class NRenderableInst;

class NMenuButton : public NMenuInputHandler, public NShaderParamInformant {
public:
    // What a pointer press on the widget does.
    enum ClickAction { kClickAccept = 0, kClickHorizontal = 1, kClickVertical = 2, kClickDrag = 3 };
    enum LinkDirection { kLinkUp = 0, kLinkDown = 1, kLinkLeft = 2, kLinkRight = 3, kLinkNext = 4, kLinkCount = 5 };
    // Menu units of one text line at text scale 1.
    static constexpr float kLineUnits = 56.0f;
    // The shadow under widget texts, in menu units.
    static constexpr float kShadowOffset = 2.0f;

    NGameMenu* owner;        // set by NGameMenu::AddButton
    int clickAction;         // a ClickAction
    int links[kLinkCount];   // widget index per direction; -1 for none
    bool enabled;
    NString text;
    float anchorX, anchorY;  // menu units
    float left, top, width, height;  // the laid-out rectangle
    int alignment;           // 0 centre, 1 top left, 2 top centre, 3 top right, 4 centre left, 5 centre right, 6-8 bottom
    NFont* font;             // not owned; without one the widget measures and draws nothing
    float textScale;
    float designScale;       // the scale SetTextScale asked for; a width limit scales down from it
    float widthLimit;        // menu units the text keeps within by a smaller scale; 0 for no limit
    NHashedString id;        // the name its menu knows it by
    bool editing;
    bool backgroundVisible;  // the highlight quad's visibility
    NRenderableInst* background;  // this widget's instance of the shared highlight quad; null without a renderer

    NMenuButton();
    ~NMenuButton() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;  // kinds above 11 go to the owner menu
    virtual void SetText(NString const& value);
    virtual void ExpandBounds(NVec2& minimum, NVec2& maximum) const;
    virtual bool Disabled() const { return !enabled; }
    virtual bool Selectable() const { return enabled; }
    virtual bool Editable() const { return false; }
    virtual bool DraggableX() const { return false; }
    virtual bool DraggableY() const { return false; }
    virtual void StepDragPos(int) {}
    virtual void AdjustDragPos(float) {}
    virtual void SetDragPos(float) {}
    virtual void CommitDragPos() {}
    virtual void Draw(NColor32 color, NColor32 color2, bool gradient);
    virtual void SetEditing(bool on);
    virtual void OnSelected() {}
    virtual bool WantsBackground() const { return true; }
    virtual void UpdateLayout();
    virtual void UpdateSize();
    virtual void MeasureText(float& outWidth, float& outHeight, float scale) const;
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    void SetPosition(int align, float x, float y);
    void SetFont(NFont* value);
    void SetTextScale(float scale);  // 1 makes one line 56 units tall; set the font first
    // A text wider than this many units is drawn smaller, so that it fits; a shorter one gets the asked
    // scale back. 0 lifts the limit.
    void SetWidthLimit(float units);
    bool ContainsPoint(NVec2 const& point) const;
    void SetBackgroundVisible(bool show);  // the flag and the highlight instance's visibility

    // Measures a text with a font at a scale (no breaks, no wrap, line spacing 1): the one place that
    // turns text into menu units.
    static void LayoutText(NFont* font, NString const& value, float scaleX, float scaleY, float& outWidth, float& outHeight);
    // The font's line height in pixels as a float; 1 without a font.
    static float FontPixelHeight(NFont const* font);

    static NMesh* GetSharedQuad() { return sharedQuad.GetMesh(); }  // null while no widget lives or without a renderer

protected:
    static int liveCount;  // widgets alive; the shared highlight quad lives while it is above 0
    static NMenuSharedQuad sharedQuad;
};
