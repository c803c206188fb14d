#pragma once
// The engine's bindings browser: a left column with one button per visible control group, a right column
// with one entry per visible control of the chosen group showing its name and its bindings on the devices
// in use, and Back, Reset and Clear. Choosing a control opens the capture menu, which adds one binding;
// Reset restores the default bindings and Clear removes every binding the player may change, each behind a
// question. Groups the player may not rebind list their controls as labels drawn as rows that cannot be
// chosen, unless "DevMode" is on.

#include "NGameMenu.h"
#include "NUtilMap.h"

class NMenuButton;

class NDefaultControlGroupsMenu : public NGameMenu {
public:
    // The fixed widgets, by index.
    enum { kGroupsLabel = 0, kHeader = 1, kBack = 2, kReset = 3, kClear = 4, kFixedCount = 5 };
    // The text scale of both columns (their headings, rows, Clear and Reset) where they have room.
    static constexpr float kListScale = 0.5f;
    static constexpr float kLeastListScale = 0.25f;  // the least it is made to fit the columns' width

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
    // The texts of a group's right column (its heading, the line saying its controls cannot be changed
    // when they cannot, its controls) and how many rows the page needs to show them.
    void GroupColumn(NHashedString group, bool bindable, NUtilVector<NString>& texts, int& rows) const;
    // Places the widgets from their measures: the group buttons follow the fixed widgets, then the right
    // column's widgets, each in the row given (counted below the column's heading). One text size and one
    // height of the columns serve every group, so that the page does not change with the group shown.
    void PlaceWidgets(int groupCount, NUtilVector<int> const& rightRows);
};
