/*
 * Builds slider pages from constant row tables and runs them. A page's BuildPage passes its table,
 * its heading and an optional rule function to BuildRows, which adds the widgets, lets the rules
 * disable sliders or add markers, arranges the columns and finally has the sliders write their
 * values back. Rows are found by position in the button list, not by name: Back first, the
 * description second, then three widgets per row with the slider last. The order in which
 * BuildRows adds widgets is therefore something GetRowCount, GetRowSlider, PlaceRows and
 * HandleMessage all depend on.
 */
#include "CRTTunerMenu.h"

#include "CRTMenuParts.h"
#include "FrontEndServices.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NConfigSlider.h"
#include "NLocMgr.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

NString TunerText(NString const& key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("CRTTunerMenu"), NHashedString(key.text));
}

// Null when there is no application or it is not an NBaseGame; the rows are then built without a
// font, a case BuildRows allows for before it writes any value.
NFont* MenuFont() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    return game != nullptr ? game->GetDefaultMenuFont() : nullptr;
}

// The service's answer wins when one is installed. Otherwise the settings decide: "Sim" must be on
// and "HighPerfMode", which is kept under the empty section name, must be off.
bool IsSimulationActive() {
    FrontEndServices const& links = GetFrontEndServices();
    if (links.isCRTSimulationActive != nullptr) return links.isCRTSimulationActive();
    NConfigFile* const config = NConfigFile::GetInstance();
    return config->GetBool(NHashedString("CRT"), NHashedString("Sim")) && !config->GetBool(NHashedString(), NHashedString("HighPerfMode"));
}

// The pixel aspect ratio at which the picture fills the screen: the screen's ratio over the picture's
// own 16:15 (in single precision, as the look divides by it).
constexpr float kPictureRatio = 1.0666667f;

// A 1920 by 1080 screen gives 1.7778 / 1.0667, about 1.667; a 4:3 screen gives 1.25. Without a
// usable screen size the result is 1, which also keeps a zero height out of the division.
float ScreenFillingRatio() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    if (game == nullptr || game->GameWidth <= 0 || game->GameHeight <= 0) return 1.0f;
    return static_cast<float>(game->GameWidth) / static_cast<float>(game->GameHeight) / kPictureRatio;
}

// The pages' rows. Unless a row says otherwise the response is linear and both formats keep two decimals.
constexpr char const* k2 = "%.2f";

CRTTunerRow const kCameraRows[] = {
    {"FilmicFOV", "CRT", "FilmicFOV", 1, k2, k2},
    {"ChrAbbSpread", "CRT", "ChrAbbSpread", 1, "%.3f", "%.3f"},
    {"ChrAbbColor", "CRT", "ChrAbbColor", 1, k2, k2},
    {"ShakyCam", "CRT", "ShakyCam", 1, k2, k2},
    {"ShakyCamRoll", "CRT", "ShakyCamRoll", 1, k2, k2},
    {"ShakyCamFOV", "CRT", "ShakyCamFOV", 1, k2, k2},
    {"ShakyCamPower", "CRT", "ShakyCamPower", 1, k2, k2},
    {"ShakyCamSpeed", "CRT", "ShakyCamSpeed", 1, k2, k2},
    {"GrainIntensity", "CRT", "GrainIntensity", 1, k2, k2},
    {"CameraEffects", "CRT", "CameraEffects", 1, k2, k2},
};

// Each row names its own section, so one page can mix them: the rows from "Dim" on belong to
// "CRT", the ones before to "Lighting".
CRTTunerRow const kLightingRows[] = {
    {"LightPosX", "Lighting", "LightPosX", 1, k2, k2},
    {"LightPosY", "Lighting", "LightPosY", 1, k2, k2},
    {"DiffuseLight", "Lighting", "DiffuseLight", 1, k2, k2},
    {"SpecularLight", "Lighting", "SpecularLight", 1, k2, k2},
    {"SpecularPower", "Lighting", "SpecularPower", 1, k2, k2},
    {"FresnelLight", "Lighting", "FresnelLight", 1, k2, k2},
    {"BorderBrightness", "Lighting", "BorderBrightness", 1, k2, k2},
    {"Dim", "CRT", "Dim", 1, k2, k2},
    {"Refl", "CRT", "Refl", 1, k2, k2},
    {"ReflBlur", "CRT", "ReflBlur", 1, "%.3f", "%.4f"},
    {"ReflBlurInnerAmt", "CRT", "ReflBlurInnerAmt", 1, k2, k2},
    {"ReflBlurInnerDir", "CRT", "ReflBlurInnerDir", 1, k2, k2},
};

CRTTunerRow const kColorRows[] = {
    {"ScanOpacity", "CRT", "ScanOpacity", 1, k2, k2},
    {"ScanBright", "CRT", "ScanBright", 1, k2, k2},
    {"NTSC", "CRT", "NTSC", 1, k2, k2},
    {"NTSCBlend", "CRT", "NTSCBlend", 1, k2, k2},
    {"Sharp", "CRT", "Sharp", 1, k2, k2},
    {"Pers", "CRT", "Pers", 1, k2, k2},
    {"Bleed", "CRT", "Bleed", 1, k2, k2},
    {"NTSCLUTBlend", "CRT", "NTSCLUTBlend", 1, k2, k2},
    {"Tint", "NTSC", "Tint", 1, k2, k2},
    {"IScalar", "NTSC", "IScalar", 1, k2, k2},
    {"QScalar", "NTSC", "QScalar", 1, k2, k2},
    {"Sat", "CRT", "Sat", 1, k2, k2},
};

// The label key and the variable may differ, as for "BloomMip", which edits "BloomBufferScale".
// That row also stores more decimals than it shows: 0.1234567 is displayed as 0.123 and kept as
// 0.123457.
CRTTunerRow const kPostRows[] = {
    {"Bloom", "CRT", "Bloom", 1, k2, k2},
    {"BloomPower", "CRT", "BloomPower", 1, k2, k2},
    {"BloomMip", "CRT", "BloomBufferScale", 2, "%.3f", "%.6f"},
    {"BloomDown", "CRT", "BloomDown", 2, "%.3f", "%.3f"},
    {"BloomUp", "CRT", "BloomUp", 2, "%.3f", "%.3f"},
};

// Row 3 edits the ratio of the picture in use: through the simulated monitor, or flat.
CRTTunerRow const kShapeRows[] = {
    {"FOV", "CRT", "NormalFOV", 1, k2, k2},
    {"Overscan", "CRT", "Overscan", 1, "%.3f", "%.3f"},
    {"Barrel", "CRT", "Barrel", 1, k2, k2},
    {"PixelAspectRatio", "CRT", "PixelAspectRatioCRT", 1, "%.2f", "%.6f"},
    {"PixelSharpness", "CRT", "PixelSharpness", 1, k2, k2},
};
// Repeats the rows above in the same order, with the fourth one exchanged, so that the row indices
// below hold for both tables. A row added to one table has to be added to the other at the same
// place.
CRTTunerRow const kShapeRowsFlat[] = {
    kShapeRows[0], kShapeRows[1], kShapeRows[2], {"PixelAspectRatio", "CRT", "PixelAspectRatioNoCRT", 1, "%.2f", "%.6f"}, kShapeRows[4],
};

// Positions in both shape tables; ShapeRules would mark or disable the wrong slider if a row moved
// without its index.
constexpr int kShapeFOV = 0, kShapeOverscan = 1, kShapeBarrel = 2, kShapeAspect = 3, kShapeSharpness = 4;
// The position of "Sat" in kColorRows, counted from 0.
constexpr int kColorSat = 11;

// Takes the array by reference, so the length comes from its type (12 for kLightingRows) and
// passing a plain pointer does not compile.
template <int N>
constexpr int CountOf(CRTTunerRow const (&)[N]) {
    return N;
}

void ColorRules(CRTTunerMenu& page) {
    if (NConfigSlider* const sat = page.GetRowSlider(kColorSat)) sat->AddMarker(1.0f);
}

// The aspect row is not disabled in either case, because BuildPage has already picked the ratio
// that is in use.
void ShapeRules(CRTTunerMenu& page) {
    if (!IsSimulationActive()) {
        for (int row : {kShapeFOV, kShapeOverscan, kShapeBarrel}) {
            if (NConfigSlider* const slider = page.GetRowSlider(row)) slider->enabled = false;
        }
    }
    // Asked separately from the simulation: an installed service may report the simulation without
    // regard to this setting, and sharpness depends on this setting alone.
    if (NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("HighPerfMode"))) {
        if (NConfigSlider* const slider = page.GetRowSlider(kShapeSharpness)) slider->enabled = false;
    }
    if (NConfigSlider* const slider = page.GetRowSlider(kShapeOverscan)) slider->AddMarker(1.0f);
    if (NConfigSlider* const slider = page.GetRowSlider(kShapeAspect)) {
        slider->AddMarker(1.0f);
        // Falls on the same spot as the marker at 1 when the screen's size is unknown or its ratio
        // equals the picture's.
        slider->AddMarker(ScreenFillingRatio());
    }
    if (NConfigSlider* const slider = page.GetRowSlider(kShapeBarrel)) slider->AddMarker(0.0f);
}

}  // namespace

// Counts whole groups of three after the first two widgets, whatever those widgets are: 38 buttons
// make 12 rows, but 41 would make 13. Once other widgets follow the rows the count can be too
// high, so callers still check GetRowSlider for null. The comparison comes first so that a list
// shorter than two does not go below zero.
int CRTTunerMenu::GetRowCount() const { return buttons.count > kFirstRowIndex ? static_cast<int>((buttons.count - kFirstRowIndex) / 3) : 0; }

NConfigSlider* CRTTunerMenu::GetRowSlider(int row) const {
    if (row < 0 || row >= GetRowCount()) return nullptr;
    // The slider is the third widget of its group: row 0 is button 4 and row 3 is button 13. The
    // cast gives null if some other kind of widget stands there.
    return dynamic_cast<NConfigSlider*>(buttons[static_cast<uint32_t>(kFirstRowIndex + row * 3 + 2)]);
}

// Back has to be added first and the description second, since kDescriptionIndex, kFirstRowIndex
// and the test for selected being 0 in HandleMessage rely on those places.
void CRTTunerMenu::BuildRows(CRTTunerRow const* rows, int count, char const* headingKey, void (*ruleStep)(CRTTunerMenu& page)) {
    NFont* const font = MenuFont();
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("AudioMenu", "Back"), nullptr);

    // Three blank lines: the panel is measured with room for a description of up to three lines.
    NMenuLabel* const description = new NMenuLabel();
    description->SetFont(font);
    description->SetTextScale(kRowTextScale);
    description->SetText(NString(" \\n \\n ").ConvertEscapedNewlines());
    description->SetPosition(1, kRowX, kFirstRowY);
    AddButton(description);

    int const firstRow = GetRowCount();
    for (int i = 0; i < count; ++i) {
        CRTTunerRow const& row = rows[i];
        NString const label(row.labelKey);
        // The positions given here are provisional; PlaceRows moves the rows once the widths of
        // all names and values are known.
        AddConfigSlider(NHashedString(row.section), NHashedString(row.variable), TunerText(label), TunerText(label + "Desc"), description, kRowX,
                        kFirstRowY + kRowSpacing * static_cast<float>(i), kRowTextScale, kSliderScale, row.exponent, NString(row.displayFormat),
                        NString(row.storeFormat));
    }
    if (ruleStep != nullptr) ruleStep(*this);
    // Has to run before the back panel and the heading are added: it puts everything after Back
    // into the rows' panel and counts the rows from the length of the list.
    PlaceRows();
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, CRTMenuParts::GameOptionsText(headingKey));
    CRTMenuParts::DimOwnPanels(this);

    // A slider without a track (no font to measure it with) cannot show its value, and would write its
    // minimum: it writes nothing.
    for (int i = firstRow; i < GetRowCount(); ++i) {
        NConfigSlider* const slider = GetRowSlider(i);
        if (slider != nullptr && slider->width > slider->GetKnobWidth()) slider->WriteValue();
    }
}

void CRTTunerMenu::PlaceRows() {
    int const rowCount = GetRowCount();
    if (rowCount == 0) return;
    // The columns of the rows: the names, right-aligned, the sliders' tracks, the values; as wide as the
    // longest name and the widest value of any row's range, the tracks shortened only where the three
    // would not fit the zone beside the test picture.
    float names = 0.0f;
    float values = 0.0f;
    for (int i = 0; i < rowCount; ++i) {
        NConfigSlider const* const slider = GetRowSlider(i);
        if (slider == nullptr) continue;
        if (slider->nameLabel != nullptr && slider->nameLabel->width > names) names = slider->nameLabel->width;
        if (slider->valueLabel == nullptr) continue;
        // Both ends of the range are measured as well as the present value, so the column does not
        // have to grow while the player drags. The minimum counts too, as -1.00 can be wider than
        // 1.00.
        for (float v : {slider->minimum, slider->maximum, slider->GetValue()}) {
            float w = 0.0f;
            float h = 0.0f;
            NMenuButton::LayoutText(slider->valueLabel->font, NConfigSlider::FormatValue(slider->displayFormat, v), slider->valueLabel->textScale,
                                    slider->valueLabel->textScale, w, h);
            if (w > values) values = w;
        }
    }
    // What is left for a track once the widest name, the widest value and the two gaps, 32 units
    // together, are taken from the zone.
    float const room = CRTMenuParts::kZoneTextWidth - names - values - 2.0f * kColumnGap;
    float const left = CRTMenuParts::kZoneLeft + NMenuPageLayout::kPanelPadding;
    for (int i = 0; i < rowCount; ++i) {
        NConfigSlider* const slider = GetRowSlider(i);
        if (slider == nullptr) continue;
        // Scales the track in proportion: one of 300 units with room for 240 goes from scale 0.5
        // to 0.4. With no room at all the track keeps its size, since the scale would come out as
        // zero or negative.
        if (slider->width > room && room > 0.0f) slider->SetTextScale(kSliderScale * room / slider->width);
        float const y = kFirstRowY + kRowSpacing * static_cast<float>(i);
        float const track = left + names + kColumnGap;
        slider->SetPosition(4, track, y);
        if (slider->nameLabel != nullptr) slider->nameLabel->SetPosition(5, track - kColumnGap, y);
        // Reads the slider's width after the rescale above, so this has to stay below it.
        if (slider->valueLabel != nullptr) slider->valueLabel->SetPosition(4, track + slider->width + kColumnGap, y);
    }
    // The description under the rows, within the zone's width: a longer line is drawn smaller.
    NMenuButton* const description = buttons[kDescriptionIndex];
    description->SetWidthLimit(CRTMenuParts::kZoneTextWidth);
    // With 12 rows the last one is at 64 + 28 * 11 = 372 and the description at 400; with 5 rows
    // they are at 176 and 204.
    float const lastRow = kFirstRowY + kRowSpacing * static_cast<float>(rowCount - 1);
    description->SetPosition(1, left, lastRow + kRowSpacing);
    // The rows and the description in one panel, the picture in view beside it.
    NUtilVector<NMenuButton*> panelled;
    // Starts at the description, which leaves Back out of this panel; BuildRows gives Back a panel
    // of its own.
    for (uint32_t i = kDescriptionIndex; i < buttons.count; ++i) panelled.push(buttons[i]);
    CRTMenuParts::AddZonePanel(this, panelled);
}

// Accept closes the page just when Back, button 0, is selected; on a slider it is left to the base
// class, which sees the message first.
void CRTTunerMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind != nullptr && *kind == kMenuMsgAccept && selected == 0) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}

void CRTTunerMenu::OverrideBackdropOpacity(float& value, bool) { value = 0.0f; }

void CRTTunerMenu_Camera::BuildPage() { BuildRows(kCameraRows, CountOf(kCameraRows), "CRTTuner_Camera", nullptr); }

void CRTTunerMenu_Lighting::BuildPage() { BuildRows(kLightingRows, CountOf(kLightingRows), "CRTTuner_Lighting", nullptr); }

void CRTTunerMenu_Color::BuildPage() { BuildRows(kColorRows, CountOf(kColorRows), "CRTTuner_Color", &ColorRules); }

void CRTTunerMenu_Post::BuildPage() { BuildRows(kPostRows, CountOf(kPostRows), "CRTTuner_Post", nullptr); }

// The table is chosen once, as the page is built: if the simulation is switched while the page is
// open, the aspect row stays bound to the ratio picked here.
void CRTTunerMenu_Shape::BuildPage() {
    if (IsSimulationActive()) BuildRows(kShapeRows, CountOf(kShapeRows), "CRTTuner_Shape", &ShapeRules);
    else BuildRows(kShapeRowsFlat, CountOf(kShapeRowsFlat), "CRTTuner_Shape", &ShapeRules);
}
