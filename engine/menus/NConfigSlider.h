#pragma once
// A slider bound to a configuration variable: every knob movement formats the value into the value label
// and writes it to the configuration, and once the knob comes to rest (after a step, at the end of a drag)
// the configuration file is saved, so a setting the player made survives a program that never ends
// normally. While selected it shows its description in the help label. A slider without a variable name
// writes nothing (and says so once in the log): a nameless entry must never reach "Config.ini".

#include "NMenuSlider.h"

class NConfigSlider : public NMenuSlider {
public:
    NMenuButton* nameLabel;    // not owned
    NMenuButton* valueLabel;
    NMenuButton* helpLabel;
    NString name;
    NString description;
    NString displayFormat;     // one floating-point conversion, such as "%.0f"
    NString storeFormat;
    NHashedString section;     // the null name: a variable of the unnamed section
    NHashedString key;         // the null name: bound to nothing
    bool unboundLogged;        // the one log line of an unbound slider was written
    bool writesEnabled;        // clear while its row is being built
    bool unsaved;              // the variable was written since the configuration file was last saved

    NConfigSlider();

    void OnSelected() override;
    void UpdateValue(int kind) override;
    void CommitDragPos() override;  // the knob rests: saves the configuration file when the variable changed
    // Writes the knob's value to the variable, printed with the store format. When the printed text falls
    // outside the range (a format with fewer decimals than the range's ends, as 4.68 for 4.6831856), the
    // nearer end is written exactly instead: nothing set through a slider leaves its variable's range.
    void WriteValue();

    void SetName(NString const& value);
    void SetNameLabel(NMenuButton* label);
    void SetDescription(NString const& value);  // "\n" pairs become line breaks
    void SetValueLabel(NMenuButton* label) { valueLabel = label; }
    void SetHelpLabel(NMenuButton* label) { helpLabel = label; }
    void SetDisplayFormat(NString const& value) { displayFormat = value; }
    void SetStoreFormat(NString const& value) { storeFormat = value; }
    // Places the name label left of the track and the value label right of it, on the track's line, each
    // clear of the track's highlight bar by the bar gap; the value label with room for the widest value of
    // the range, so that its own bar never reaches the track's as the value changes.
    void PlaceLabels();

    // The value printed by a menu format of one floating-point conversion: flags, a width and a precision
    // given as digits, then one of f, F, e, E, g, G; text around it is kept and "%%" is a percent sign.
    // Anything else (no conversion, two, "*", "%s", "%n") is never handed to printf: the value is then
    // printed as "%g" would and a warning logged.
    static NString FormatValue(NString const& format, float v);
};
