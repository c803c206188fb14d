#pragma once
// The engine's bindings browser: a left column with one button per visible control group, a right column
// with one entry per visible control of the chosen group showing its name and its bindings on the devices
// in use, and Back, Reset and Clear. Choosing a control opens the capture menu, which adds one binding;
// Reset restores the default bindings and Clear removes every binding the player may change, each behind a
// question. Groups the player may not rebind list their controls as plain labels unless "DevMode" is on.

#include "NGameMenu.h"
#include "NUtilMap.h"

class NMenuButton;

class NDefaultControlGroupsMenu : public NGameMenu {
public:
    // The fixed widgets, by index.
    enum { kGroupsLabel = 0, kHeader = 1, kBack = 2, kReset = 3, kClear = 4, kFixedCount = 5 };
    // Menu units between the rows of either column, and where the rows start.
    static constexpr float kRowHeight = 28.0f * 1.2f;
    static constexpr float kFirstRowY = 144.0f;
    // Where the columns start when their bars allow: the Groups heading, and the controls heading.
    static constexpr float kGroupsX = 48.0f;
    static constexpr float kHeaderX = 256.0f;
    static constexpr float kEntryX = 272.0f;
    // Text scales of the headings and fixed buttons, and of the list's rows when they fit.
    static constexpr float kFixedScale = 0.75f;
    static constexpr float kListScale = 0.5f;

    int selectedGroup;                            // index in the configuration's full group list
    NUtilMap<int, NMenuButton*> groupButtons;     // group button -> its group's index in the full list
    NUtilMap<int, NMenuButton*> controlEntries;   // entry -> its control's index in the group's full list

    NDefaultControlGroupsMenu();
    ~NDefaultControlGroupsMenu() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void Build(bool initial);  // every widget again from the current configuration

    // A control's name, ": " and its bindings on the devices in use.
    static NString BuildControlText(NHashedString group, NHashedString control);
    // The string file of a group's display names: "EngineControls" for the per-frame groups, else "Controls".
    static NHashedString GetControlsFile(NHashedString group);

    static void OnConfirmReset(void* context);
    static void OnConfirmClear(void* context);

private:
    // Places the widgets from their measures, each list widget (from kFixedCount on) in its row.
    void PlaceWidgets(NUtilVector<int> const& rowOf);
};
