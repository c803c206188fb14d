#pragma once
// The credits: text read from "Credits.ndd" that scrolls up the screen at 64 menu units a second, rising
// into view above Back's panel, and closes itself once its last line has left the top; Back (Accept, a
// click anywhere) or Cancel closes it at once. Section headings draw in a bold font, every other line in a
// regular one, each font with its own material in the menu render group. Closing stops the cutscene tune.
//
// "Credits.ndd": a root child "Credits" holding "Section" nodes in order (key "Text": the heading), each
// holding "Credit" lines, "TwoColumn" blocks of "Left" and "Right" lines, and "Footer" lines (which
// wrap), all texts under the key "Text". Within a section the kinds draw apart, in that order, whatever
// their order in the file. The texts are data, drawn as they are.

#include "NDefaultHUDMaterial.h"
#include "NFont.h"
#include "NGameMenu.h"
#include "NMenuPageLayout.h"
#include "NString.h"
#include "NUtilVector.h"

class CreditsFontMaterial : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(CreditsFontMaterial, NDefaultHUDMaterial_Menu)
public:
    CreditsFontMaterial();  // "OpenSans_36_1024.dds" in the default font shader
};

class CreditsBoldFontMaterial : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(CreditsBoldFontMaterial, NDefaultHUDMaterial_Menu)
public:
    CreditsBoldFontMaterial();  // "OpenSansBold_36_1024.dds" in the default font shader
};

class CreditsFont : public NFont {
    N_DECLARE_RTTI(CreditsFont, NFont)
public:
    CreditsFont();  // the glyph table "OpenSans_36_1024.uv"
};

class CreditsBoldFont : public NFont {
    N_DECLARE_RTTI(CreditsBoldFont, NFont)
public:
    CreditsBoldFont();  // the glyph table "OpenSansBold_36_1024.uv"
};

struct CreditsTwoColumnBlock {
    NUtilVector<NString> left;
    NUtilVector<NString> right;
};

struct CreditsSection {
    NString heading;
    NUtilVector<NString> credits;
    NUtilVector<CreditsTwoColumnBlock> blocks;
    NUtilVector<NString> footers;
};

class CreditsMenu : public NGameMenu {
public:
    static constexpr float kLineHeight = 56.0f;    // menu units a line takes
    static constexpr float kScrollSpeed = 64.0f;   // menu units a second, upward
    static constexpr float kHeadingX = 24.0f;
    static constexpr float kLineX = 48.0f;
    static constexpr float kRightColumnX = 448.0f;
    static constexpr float kFooterWidth = 928.0f;  // footers wrap at this width
    static constexpr float kFooterMaxHeight = 1000.0f;
    static constexpr float kLayoutWidth = 1024.0f;  // the menu layout's width the text is centred in
    static constexpr char const* kFileName = "Credits.ndd";
    // The roll ends a panel gap above Back's panel; a line fades in over this many units above that end.
    static constexpr float kRollBottom = NMenuPageLayout::kBackPanelTop - NMenuPageLayout::kPanelGap;
    static constexpr float kRollFade = 48.0f;

    NUtilVector<CreditsSection> sections;
    float scroll;             // y of the first line in menu units; falls over time
    CreditsFont* regular;     // owned; null without a renderer
    CreditsBoldFont* bold;    // owned; null without a renderer
    bool closing;             // the menu has asked to close itself at the end of the scroll
    bool followMenuFade;
    // Every line moves right by this, so that the text's widest extent has the same margin on both sides;
    // measured once both fonts can measure (0 until then).
    float centring;
    bool centringMeasured;

    explicit CreditsMenu(bool followFade);
    ~CreditsMenu() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void OverrideBackdropOpacity(float& value, bool filmic) override;
    void OverrideXOffset(float& value) override;  // 0: the credits never slide sideways
    // Over play (the pause menu below) the room is hidden while the credits roll: their lines would stand
    // on its tiles, sprites and texts. Over the title the roll stands on the title's picture.
    bool HidesPictureBelow() const override;
    // The share of a line's colour shown with its top at y, that tall: none below the roll's end, all once
    // it has risen a fade's length above it.
    static float LineOpacity(float y, float height);

    // Reads the credits file into the sections (emptied first); a missing file or node gives none.
    static void ReadSections(NHashedString const& fileName, NUtilVector<CreditsSection>& out);
    // The y where the text starts: its first line just at the end of the roll above Back's panel, about to
    // rise into view (whatever the screen's shape, since Back stands on the layout). And the top edge of the
    // visible area on a screen of aspect a; a screen narrower than 4:3 shows more than 768 units.
    static float StartY();
    static float TopEdge(float aspect);
    // Queues every line from the current scroll position (in the fonts that exist) and returns the y
    // below the last line; then moves the scroll by dt and, once the text has passed topEdge, asks once to
    // close.
    float DrawAndScroll(float dt, float topEdge);
    // The shift that centres the text's extent, from its leftmost start (the headings') to the right end
    // of its widest line, across the layout's width; 0 without both fonts.
    float MeasureCentring() const;

private:
    void QueueLine(NFont* font, NString const& text, float x, float y, NColor32 colour, float wrapWidth, float maxHeight);
    void ReleaseFonts();
};
