/*
 * Shows wrapped instructions for translating the game and exports the string tables on request.
 * The constructor measures the text and stacks the panels from that height, while the text itself
 * is no widget and is queued for drawing on each update message. Export reports its result in a
 * message box whose callback closes this page too.
 */
#include "NDefaultLanguageHelpMenu.h"

#include <cmath>

#include "NBaseGame.h"
#include "NDefaultMessageBoxMenu.h"
#include "NFont.h"
#include "NLocMgr.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NDefaultLanguageHelpMenu::NDefaultLanguageHelpMenu() : textTop(0.0f), textHeight(0.0f) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuButton* const exportButton =
        NMenuPageLayout::AddTextButton(this, GetMenuString("LanguageMenu", "Export"), 0, 512.0f, 0.0f, 0.65f, "Export");
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("LanguageMenu", "Back"), "Back");
    NString const project(game != nullptr ? game->GetProjectName() : "");
    // The placeholder is replaced as plain text, so the translated string is never used as a
    // format.
    helpText = GetMenuString("LanguageMenu", "ExportHelp").Replace(NString("%s"), project).ConvertEscapedNewlines();

    // The text in a panel at the top of the band, as tall as the text wraps; Export in its own panel
    // under it; Back at its place on every page.
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    // The font, scale and wrap width must match those used for drawing in HandleMessage, or the
    // panel will not fit the text. Without a font the height is 0 and the panel is only its two
    // paddings tall.
    textHeight = NMenuPageLayout::WrappedTextHeight(font, helpText, kTextScale, kWrapWidth, kMaximumHeight);
    float const padding = NMenuPageLayout::kPanelPadding;
    float const panelLeft = kTextX - padding;
    textTop = NMenuPageLayout::kBandTop + padding;
    NMenuUnderlay* const panel = new NMenuUnderlay();
    // The text runs from 64 to 64 + 896 = 960, which leaves equal margins about the centre at 512;
    // the panel adds one padding on each side.
    panel->SetSize(kWrapWidth + 2.0f * padding, std::ceil(textHeight + 2.0f * padding));
    panel->SetPosition(1, panelLeft, NMenuPageLayout::kBandTop);
    AddExistingUnderlay(panel);
    float const exportTop = panel->top + panel->height + NMenuPageLayout::kPanelGap;
    exportButton->SetPosition(0, 512.0f, std::floor(exportTop + padding + exportButton->height * 0.5f));
    NUtilVector<NMenuButton*> exportOnly;
    exportOnly.push(exportButton);
    AddUnderlayForButtons(exportOnly, NVec2(80.0f, padding));
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("LanguageMenu", "Help"));
}

NDefaultLanguageHelpMenu::~NDefaultLanguageHelpMenu() { helpText = NString(); }

NString NDefaultLanguageHelpMenu::BuildExportMessage(bool written, NString const& folder) {
    if (!written) return GetMenuString("LanguageMenu", "ExportFailed").ConvertEscapedNewlines();
    // Newlines are converted before the folder goes in, so a backslash sequence within the path is
    // left alone.
    return GetMenuString("LanguageMenu", "Exported").ConvertEscapedNewlines().Replace(NString("%s"), folder);
}

void NDefaultLanguageHelpMenu::Export() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    // Without a game nothing is written and the failure message is shown.
    bool const written = game != nullptr && game->DumpStringTables();
    NString const folder = NLocMgr::GetUserLocalizationFolder() + "English/";
    NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
    box->SetMessage(BuildExportMessage(written, folder));
    // The box calls back only when both context and callback are set, so the context is needed
    // although OnMessageDismissed ignores it.
    box->context = this;
    box->okCallback = &OnMessageDismissed;
    NMenuMgr::GetInstance()->OpenOrDelete(box, kMenuNavUp);
}

// On OK the box has already closed itself before calling this, so this call closes the help page
// beneath it.
void NDefaultLanguageHelpMenu::OnMessageDismissed(void*) { NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown); }

void NDefaultLanguageHelpMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgUpdate) {
        NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
        NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
        if (font != nullptr && helpText.length > 0) {
            // Scales the font so that a line is 28 units tall whatever its pixel height: at 40
            // pixels the factor is 56 / 40 * 0.5 = 0.7.
            float const scale = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font) * kTextScale;
            // A text that is no row: never brighter than a row that can be chosen.
            NColor32 const grey(kSelectableGrey, kSelectableGrey, kSelectableGrey, 255);
            font->QueueShadowedString(helpText.text, helpText.length, grey, grey, false, kTextX, textTop, scale, scale, kWrapWidth, kMaximumHeight,
                                      1.0f, 1.0f, 1.0f);
        }
    } else if (*kind == kMenuMsgAccept) {
        NHashedString const id = GetSelectedId();
        if (id == NHashedString("Back")) {
            NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        } else if (id == NHashedString("Export")) {
            Export();
        }
    }
}
