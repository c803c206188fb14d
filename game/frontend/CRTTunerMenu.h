#pragma once
// The monitor's tuner pages: slider pages on which the player adjusts the simulated monitor while
// watching the picture change behind them. Every slider is bound to one variable of the "CRT", "NTSC" or
// "Lighting" sections and writes it on every change; the pages draw no backdrop. The rows and, under them,
// the selected slider's description stand in a panel left of the monitor's test picture, Back at its place
// on every page below. The base class lays out and runs every page; each page class names its rows and
// its rules.
//
// A page is used in three steps: construct, BuildPage, then hand it to the menu manager.

#include "NGameMenu.h"

class NConfigSlider;

// One slider row of a tuner page.
struct CRTTunerRow {
    char const* labelKey;       // in "QuenorMenus", section "CRTTunerMenu"; the description's key adds "Desc"
    char const* section;
    char const* variable;
    float exponent;             // the slider's response: 2 gives finer steps near the minimum
    char const* displayFormat;  // the value label's
    char const* storeFormat;    // the variable's text; its decimals are the precision stored
};

class CRTTunerMenu : public NGameMenu {
public:
    // The page's layout in menu units.
    static constexpr float kRowX = 160.0f;         // where each slider's track starts, before the rows are placed
    static constexpr float kFirstRowY = 64.0f;
    static constexpr float kRowSpacing = 28.0f;
    static constexpr float kRowTextScale = 0.375f;
    static constexpr float kSliderScale = 0.5f;
    static constexpr float kColumnGap = 16.0f;     // between a row's name, its track and its value
    static constexpr int kDescriptionIndex = 1;
    static constexpr int kFirstRowIndex = 2;       // each row adds a name label, a value label and a slider

    void HandleMessage(MenuMessageType* kind, void* data) override;  // Back or Cancel closes the page
    void OverrideBackdropOpacity(float& value, bool filmic) override;  // 0
    virtual void BuildPage() {}  // the pages' widgets; called once, before the page opens

    int GetRowCount() const;
    NConfigSlider* GetRowSlider(int row) const;  // null outside the rows

protected:
    // Back, the description, the rows in order, then the page's rules (ruleStep), the panels, the heading,
    // and every row's variable written back from its slider: a value outside its range (set from the
    // console, say) comes back inside it before anything draws with it.
    void BuildRows(CRTTunerRow const* rows, int count, char const* headingKey, void (*ruleStep)(CRTTunerMenu& page));
    void PlaceRows();  // the rows in columns and the description under them, in one panel of the zone
};

class CRTTunerMenu_Shape : public CRTTunerMenu {
public:
    void BuildPage() override;
};

class CRTTunerMenu_Color : public CRTTunerMenu {
public:
    void BuildPage() override;
};

class CRTTunerMenu_Lighting : public CRTTunerMenu {
public:
    void BuildPage() override;
};

class CRTTunerMenu_Post : public CRTTunerMenu {
public:
    void BuildPage() override;
};

class CRTTunerMenu_Camera : public CRTTunerMenu {
public:
    void BuildPage() override;
};
