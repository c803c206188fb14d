#pragma once
// The engine's options menu: a centred column of buttons, one per settings page, and Back (at its place
// on every page, below the column). Each button opens its page through the application's factory, so a
// game replaces a page by overriding the factory, and replaces or extends the list by deriving from this
// menu and overriding GetSubMenuList and OpenSubMenu. The creator calls Build right after construction,
// so that a subclass's list is used.

#include "NGameMenu.h"
#include "NHashedString.h"
#include "NMenuPageLayout.h"
#include "NUtilVector.h"

// One entry of the page list: the button shows the text of (file, section, key) and carries id.
struct NSubMenuDatum {
    NHashedString id;
    NHashedString file;
    NHashedString section;
    NHashedString key;
};

class NDefaultOptionsMenu : public NGameMenu {
public:
    // Menu units between the buttons of the column, and its centre line.
    static constexpr float kRowSpacing = 56.0f;
    static constexpr float kColumnCentreY = 384.0f;

    bool built;  // Build has run

    NDefaultOptionsMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
    virtual void GetSubMenuList(NUtilVector<NSubMenuDatum>& out);  // appends the pages, without Back
    virtual bool OpenSubMenu(NHashedString id);                    // true when the id was handled
    virtual void Build();                                          // makes the widgets (once)
    // The text scale of the column's buttons at most: 1. The column takes a smaller one by itself when its
    // rows, their bars apart, would not fit between the heading and Back.
    virtual float GetButtonTextScale() const { return 1.0f; }
    // Menu units the column's panel reaches beyond its rows.
    virtual NVec2 GetPanelMargin() const { return NVec2(80.0f, NMenuPageLayout::kPanelPadding); }
};
