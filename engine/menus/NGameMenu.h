#pragma once
// The base of every menu: the engine's default menus and the game's own alike. A menu owns its widgets
// and its underlay panels, keeps which widget is selected and which one is being edited, and reacts to the
// messages of the menu manager: it moves the selection by keyboard, controller or pointer, starts and ends
// editing, asks to be closed on Cancel, shows and hides its widgets' backgrounds and draws its widgets once
// a frame. Subclasses build their widgets in their constructors, override HandleMessage (running the base
// first) to act on Accept, and override the hooks to shape fades, offsets and opacities.

#include <cstdint>

#include "NColor.h"
#include "NHashedString.h"
#include "NMenuInputHandler.h"
#include "NString.h"
#include "NUtilVector.h"
#include "NVec2.h"

class NConfigSlider;
class NMenuButton;
class NMenuUnderlay;

class NGameMenu : public NMenuInputHandler {
public:
    // Seconds of the fades of a new menu.
    static constexpr float kDefaultFadeTime = 0.25f;
    // Anchors closer than this along a direction are never reached by navigating in it.
    static constexpr float kNavigationDeadZone = 1.0f;
    // The three looks of a row on every page: chosen (white), one that can be chosen, and one that cannot
    // be chosen now. Each stands plainly apart from the others (about twice the luminance of the next), and
    // the dimmest is still readable on a menu panel (a darker grey all but vanished into it). Text that is
    // no row (a heading, a line of help) takes the look of a row that can be chosen, never outshining one.
    static constexpr uint8_t kChosenGrey = 255;
    static constexpr uint8_t kSelectableGrey = 176;
    static constexpr uint8_t kDisabledGrey = 104;

    NUtilVector<NMenuButton*> buttons;       // the widgets, owned; the index is a widget's identity
    NUtilVector<NMenuUnderlay*> underlays;   // owned
    int selected;                // index of the selected widget; -1 for none
    int edited;                  // index of the widget being edited; -1 for none
    bool dragging;               // a pointer drag of the selected widget is under way
    float fadeInTime;            // seconds
    float fadeOutTime;
    int skipFades;               // fade starts the manager skips
    int silentAccepts;           // coming Accepts that play no sound
    bool cancelDisabled;         // Cancel does not close the menu
    bool noBackgroundFadeIn;     // set only while queued, by NMenuMgr::SetPendingOpenFlags
    bool allowScrollIn;
    int closeGuard;              // while positive, a request to close this menu as the top one only lowers it

    NGameMenu();
    ~NGameMenu() override;  // deletes every widget and underlay

    void HandleMessage(MenuMessageType* kind, void* data) override;  // the default reactions
    virtual void Navigate(MenuNavigation direction);
    virtual void StepSelected(MenuNavigation direction);  // steps the selected draggable widget
    virtual bool AllowDemoReset();        // false
    virtual bool IsTitleScreenMenu();     // false
    virtual bool CanFadeBackgroundIn();   // false
    virtual bool CanFadeBackgroundOut();  // false
    virtual bool FilterScroll(MenuNavigation direction, MenuState state);  // true suppresses the slide; false
    virtual void OverrideBackdropOpacity(float& value, bool filmic);
    // Whether the page hides the picture below the menus whole while it is on top (a page drawn over the
    // whole screen, whose texts would otherwise stand on whatever the picture shows); false.
    virtual bool HidesPictureBelow() const { return false; }
    virtual void OverrideXOffset(float& value);
    virtual void OverrideYOffset(float& value);
    virtual void OverrideTitleYOffset(float& value);
    virtual void OverrideMenuOpacity(float& value);
    virtual float HACK_Quenor_GetFilmicEffectOpacityForOpeningFrame();  // 1

    void AddButton(NMenuButton* button);  // takes ownership; the menu becomes its owner
    void ClearButtons();                  // deletes every widget; selected and edited stay
    void ClearUnderlays();
    void SelectButton(int index);         // selected = index; a valid index's widget gets OnSelected
    void SetEditedButton(int index) { edited = index; }
    NMenuUnderlay* AddUnderlay(NVec2 margin);  // around every widget
    NMenuUnderlay* AddUnderlayForButtons(NUtilVector<NMenuButton*> const& widgets, NVec2 margin);
    void AddExistingUnderlay(NMenuUnderlay* underlay);  // takes ownership
    NMenuInputHandler* GetMessageTarget();  // the edited widget when it is editable, else the menu
    NColor32 GetButtonColor(NMenuButton const* button) const;
    void ShowBackgrounds(bool show);
    static void ScreenToMenu(NVec2& point);  // window pixels to menu units
    static void ScaleToMenu(NVec2& vector);
    bool IsValidIndex(int index) const { return index >= 0 && static_cast<uint32_t>(index) < buttons.count; }
    NMenuButton* GetSelectedButton() const { return IsValidIndex(selected) ? buttons[static_cast<uint32_t>(selected)] : nullptr; }
    NHashedString GetSelectedId() const;  // the selected widget's id; the null name without one

    // A row of name label, slider and value label bound to a configuration variable (NConfigSlider.cpp).
    NConfigSlider* AddConfigSlider(NHashedString section, NHashedString key, NString const& name, NString const& description,
                                   NMenuButton* helpLabel, float x, float y, float labelScale, float sliderScale, float exponent,
                                   NString const& displayFormat, NString const& storeFormat);

    // The menu texts of the "Menus" string file.
    static NString GetMenuString(char const* section, char const* key);

private:
    void HandlePointer(MenuPointerState const& pointer);
};
