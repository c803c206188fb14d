#include "NConfigSlider.h"

#include <cstdlib>

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NDataFormat.h"
#include "NFont.h"
#include "NGameMenu.h"
#include "NLogger.h"
#include "NMenuLabel.h"
#include "NMenuPageLayout.h"
#include "NStringMgr.h"

namespace {

NBaseGame* Game() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

void LogIfLogging(char const* text) {
    NCore* const core = NCore::PeekInstance();
    if (core != nullptr && core->DoLogging()) LogLine(text);
}

}  // namespace

NConfigSlider::NConfigSlider()
    : nameLabel(nullptr), valueLabel(nullptr), helpLabel(nullptr), unboundLogged(false), writesEnabled(true), unsaved(false) {}

void NConfigSlider::OnSelected() {
    if (helpLabel != nullptr) helpLabel->SetText(description);
}

void NConfigSlider::SetName(NString const& value) {
    name = value;
    if (nameLabel != nullptr) nameLabel->SetText(name);
}

void NConfigSlider::SetNameLabel(NMenuButton* label) {
    nameLabel = label;
    if (nameLabel != nullptr) nameLabel->SetText(name);
}

void NConfigSlider::SetDescription(NString const& value) { description = value.ConvertEscapedNewlines(); }

void NConfigSlider::UpdateValue(int kind) {
    NMenuSlider::UpdateValue(kind);
    if (valueLabel != nullptr) valueLabel->SetText(FormatValue(displayFormat, GetValue()));
    if (!writesEnabled) return;
    if (key == NHashedString()) {
        // A nameless variable would be written as a null entry of "Config.ini".
        if (!unboundLogged) {
            unboundLogged = true;
            LogIfLogging("A menu slider has no configuration variable; its value is not stored.");
        }
        return;
    }
    WriteValue();
}

void NConfigSlider::WriteValue() {
    if (key == NHashedString()) return;
    float const v = GetValue();
    NString stored = FormatValue(storeFormat, v);
    float const low = minimum < maximum ? minimum : maximum;
    float const high = minimum < maximum ? maximum : minimum;
    float const printed = std::strtof(stored.text, nullptr);
    // Nine significant digits give every float back exactly.
    if (printed < low) stored = FormatString("%.9g", static_cast<double>(low));
    else if (printed > high) stored = FormatString("%.9g", static_cast<double>(high));
    else if (!(printed >= low)) stored = FormatString("%.9g", static_cast<double>(v));  // no number at all
    NConfigFile::GetInstance()->SetVariableFromText(section, key, stored.text);
    unsaved = true;
}

void NConfigSlider::CommitDragPos() {
    NMenuSlider::CommitDragPos();
    if (!unsaved) return;
    unsaved = false;
    // Saved when the knob rests rather than at every drag motion: a drag would write the file a hundred times.
    if (NBaseGame* const game = Game()) game->SavePreferences();
}

void NConfigSlider::PlaceLabels() {
    float const centreY = top + height * 0.5f;
    float const reach = width * 0.25f + NMenuPageLayout::kBarGap;  // the track's bar, then the gap
    if (nameLabel != nullptr) {
        nameLabel->SetPosition(5, left - reach - nameLabel->width * 0.25f, centreY);
    }
    if (valueLabel != nullptr) {
        float widest = 0.0f;
        for (float v : {minimum, maximum}) {
            float w = 0.0f;
            float h = 0.0f;
            LayoutText(valueLabel->font, FormatValue(displayFormat, v), valueLabel->textScale, valueLabel->textScale, w, h);
            if (w > widest) widest = w;
        }
        if (valueLabel->width > widest) widest = valueLabel->width;
        valueLabel->SetPosition(4, left + width + reach + widest * 0.25f, centreY);
    }
}

NString NConfigSlider::FormatValue(NString const& format, float v) {
    // Only a format rebuilt from known parts, with its width and precision capped, reaches the formatter,
    // so a format from a data file can neither read arguments that are not there nor ask for a huge text.
    NString rebuilt;
    if (BuildDataFormat(format.text, format.text != nullptr ? format.length : 0, "f", rebuilt)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        return FormatString(rebuilt.text, static_cast<double>(v));
#pragma GCC diagnostic pop
    }
    LogIfLogging(FormatTempString("A menu value format (\"%s\") is not one floating-point conversion; the value is shown plainly.", format.text != nullptr ? format.text : ""));
    return FormatString("%g", static_cast<double>(v));
}

NConfigSlider* NGameMenu::AddConfigSlider(NHashedString section, NHashedString key, NString const& name, NString const& description,
                                          NMenuButton* helpLabel, float x, float y, float labelScale, float sliderScale, float exponent,
                                          NString const& displayFormat, NString const& storeFormat) {
    NBaseGame* const game = Game();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;

    // The labels are placed from the measures of their texts once the row is filled (PlaceLabels).
    NMenuLabel* const nameLabel = new NMenuLabel();
    nameLabel->SetFont(font);
    nameLabel->SetTextScale(labelScale);
    nameLabel->SetPosition(5, x - 16.0f, y);
    AddButton(nameLabel);

    NMenuLabel* const valueLabel = new NMenuLabel();
    valueLabel->SetFont(font);
    valueLabel->SetTextScale(labelScale);
    valueLabel->SetPosition(4, x + NMenuButton::kLineUnits * sliderScale * 8.0f + 16.0f, y);
    AddButton(valueLabel);

    float step = NMenuSlider::kDefaultStep;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float current = 0.0f;
    // Asking for the range of a nameless variable would create a nameless entry.
    if (key != NHashedString()) NConfigFile::GetInstance()->GetVariableRange(section, key, step, minimum, maximum, defaultValue, current);

    NConfigSlider* const slider = new NConfigSlider();
    slider->writesEnabled = false;  // the row is built without writing the variable
    slider->SetFont(font);
    slider->SetTextScale(sliderScale);
    slider->SetPosition(4, x, y);
    slider->SetHelpLabel(helpLabel);
    slider->SetDescription(description);
    slider->SetNameLabel(nameLabel);
    slider->SetName(name);
    slider->SetValueLabel(valueLabel);
    slider->SetDisplayFormat(displayFormat);
    slider->SetStoreFormat(storeFormat);
    slider->minimum = minimum;
    slider->maximum = maximum;
    slider->step = maximum != minimum ? step / (maximum - minimum) : 0.0f;
    slider->exponent = exponent;
    slider->SetValue(current);
    slider->AddMarker(defaultValue);
    slider->section = section;
    slider->key = key;
    slider->writesEnabled = true;
    slider->PlaceLabels();
    nameLabel->follows = slider;
    valueLabel->follows = slider;
    AddButton(slider);
    return slider;
}
