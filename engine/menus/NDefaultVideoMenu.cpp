/*
 * Holds the player's video choices in plain fields and touches the real mode only through
 * ApplyChoice. The constructor fills the fields from the window and the configuration, builds the
 * rows, and stores the starting choice in opened. StepSpinner changes a field and rebuilds the row
 * texts; LeaveMenu compares GetChoice with opened and either closes the page or asks. A Yes runs
 * ApplyChoice, which sets the mode, checks it with ModeTookEffect and, on failure, sets the
 * previous one again. The rows are addressed by fixed positions in the button list, so their order
 * matters throughout.
 */
#include "NDefaultVideoMenu.h"

#include <SDL.h>

#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NConfigFile.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultMessageBoxMenu.h"
#include "NLogger.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"
#include "NStringMgr.h"
#include "NRenderer.h"

namespace {

// Null when PeekInstance gives null, since dynamic_cast passes null through, or when the instance
// is not an NBaseGame; callers have to allow for both.
NBaseGame* VideoMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

NString VideoText(char const* key) { return NGameMenu::GetMenuString("VideoMenu", key); }

NString IntText(int value) { return NString(FormatTempString("%d", value)); }

// Euclid's algorithm: 1920 and 1080 leave 840, then 240, 120 and 0, so the result is 120. It gives
// 0 only when both inputs are 0, which BuildResolutionText has to catch before dividing.
int GreatestCommonDivisor(int a, int b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        int const r = a % b;
        a = b;
        b = r;
    }
    return a;
}

}  // namespace

NDefaultVideoMenu::NDefaultVideoMenu() : changed(false), resolutionIndex(0), windowingMode(0), antialiasLevel(0), verticalSync(false), rotation(0) {
    cancelDisabled = true;  // Cancel asks before it leaves
    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const video("Video");
    // The spinner shows the window as it is: the configuration may ask for full screen while the display
    // keeps a window.
    windowingMode = WindowIsFullscreen() ? 1 : 0;
    antialiasLevel = config->GetInt(video, "FXAA");
    verticalSync = config->GetBool(video, "VSync");
    rotation = config->GetInt(video, "Tate");

    NBaseGame* const game = VideoMenuGame();
    if (game != nullptr) {
        // The last listed mode no larger than the current one, in list order.
        VideoChoice const current = CurrentChoice();
        for (uint32_t i = 0; i < game->screenModes.count; ++i) {
            ScreenResolution const& mode = game->screenModes[i];
            // Width decides first and height only between equal widths. For a current mode of
            // 1920x1080, the list 1280x720, 1680x1050, 1920x1080, 1920x1200 ends at index 2. A
            // 1600x1200 mode would count as smaller despite its height. If nothing matches, the
            // index stays 0.
            if (mode.width < current.width || (mode.width == current.width && mode.height <= current.height)) resolutionIndex = static_cast<int>(i);
        }
    }

    using NMenuPageLayout::AddTextButton;
    // Back must be button 0 and the spinners 1, 2 and 3 in this order, because RebuildTexts and
    // the width measurements below use those numbers. The spinners start with empty text and get
    // their wording from RebuildTexts, which therefore has to run before the rows are measured.
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, VideoText("Back"), "Back");
    AddTextButton(this, NString(), 0, 512.0f, 244.0f, 1.0f, "Spinner_AvailRes", NMenuButton::kClickHorizontal);
    AddTextButton(this, NString(), 0, 512.0f, 300.0f, 1.0f, "Spinner_Windowing", NMenuButton::kClickHorizontal);
    AddTextButton(this, NString(), 0, 512.0f, 356.0f, 1.0f, "Spinner_VSync", NMenuButton::kClickHorizontal);
    // The final pass applies the brightness in both its techniques, the high-performance one too: the
    // page is open whatever the mode.
    AddTextButton(this, VideoText("Brightness"), 0, 512.0f, 412.0f, 1.0f, "Brightness");
    AddTextButton(this, GetMenuString("OptionsMenu", "Accessibility"), 0, 512.0f, 468.0f, 1.0f, "ColorBlind");
    RebuildTexts();
    // Taken from the page's own fields rather than from the configuration. If the configured
    // resolution is not in the list, or the window is not in the configured state, the difference
    // does not count as a change made by the player.
    opened = GetChoice();
    NUtilVector<NMenuButton*> rows;
    for (uint32_t i = 1; i < buttons.count; ++i) rows.push(buttons[i]);
    // One text size for the whole list: the size at which the widest text any row can show (the widest
    // resolution of the list, say) keeps its bar inside the panel.
    float scale = 1.0f;
    // The scale returned by one call is the starting value of the next, so the final figure takes
    // in every text measured here and in the loops below. A new spinner value needs its text
    // measured here too, or it may outgrow the panel when it is shown.
    for (uint32_t i = 0; i < rows.count; ++i) scale = NMenuPageLayout::ScaleToFit(rows[i], rows[i]->text, scale, NMenuPageLayout::kMaximumWidth);
    if (game != nullptr) {
        for (uint32_t i = 0; i < game->screenModes.count; ++i) {
            NString const text = BuildResolutionText(VideoText("Resolution"), game->screenModes[i].width, game->screenModes[i].height);
            scale = NMenuPageLayout::ScaleToFit(buttons[1], text, scale, NMenuPageLayout::kMaximumWidth);
        }
    }
    for (char const* mode : {"Windowing0", "Windowing1"}) {
        scale = NMenuPageLayout::ScaleToFit(buttons[2], NMenuPageLayout::SpinnerText(VideoText("Windowing"), VideoText(mode)), scale,
                                            NMenuPageLayout::kMaximumWidth);
    }
    for (char const* state : {"On", "Off"}) {
        scale = NMenuPageLayout::ScaleToFit(buttons[3], NMenuPageLayout::SpinnerText(VideoText("VSync"), VideoText(state)), scale,
                                            NMenuPageLayout::kMaximumWidth);
    }
    NMenuPageLayout::SetListScale(rows, scale);
    NMenuPageLayout::SeparateRows(rows);
    NMenuPageLayout::CentreInBand(rows, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    // Made after the rows have their final scale and positions, because the panel is built from
    // them. The next line only ever widens it, up to the minimum width.
    NMenuUnderlay* const panel = AddUnderlayForButtons(rows, NVec2(80.0f, NMenuPageLayout::kPanelPadding));
    panel->SetSize(panel->width > NMenuPageLayout::kMinimumPanelWidth ? panel->width : NMenuPageLayout::kMinimumPanelWidth, panel->height);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Video"));
}

NDefaultVideoMenu::VideoChoice NDefaultVideoMenu::CurrentChoice() {
    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const video("Video");
    VideoChoice choice;
    choice.fullscreen = config->GetBool(video, "Fullscreen");
    // The configuration keeps separate sizes for full screen and windowed mode, so the Fullscreen
    // flag has to be read first to choose the pair of keys.
    choice.width = config->GetInt(video, choice.fullscreen ? "WidthFullscreen" : "WidthWindowed");
    choice.height = config->GetInt(video, choice.fullscreen ? "HeightFullscreen" : "HeightWindowed");
    choice.vsync = config->GetBool(video, "VSync");
    choice.fxaa = config->GetInt(video, "FXAA");
    choice.tate = config->GetInt(video, "Tate");
    return choice;
}

bool NDefaultVideoMenu::WindowIsFullscreen() {
    NBaseGame* const game = VideoMenuGame();
    SDL_Window* const window = game != nullptr ? NBaseGameInternal::PlatformWindow(game->MainWindow) : nullptr;
    if (window == nullptr) return NConfigFile::GetInstance()->GetBool(NHashedString("Video"), "Fullscreen");
    // Tests a single bit that SDL's desktop full-screen flag contains as well, so both kinds of
    // full screen count.
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool NDefaultVideoMenu::HasChanges() const {
    VideoChoice const now = GetChoice();
    // The antialiasing level and rotation are left out because no row on this page changes them. A
    // new setting with its own row has to be added here, or LeaveMenu would close without asking
    // about it.
    return now.width != opened.width || now.height != opened.height || now.vsync != opened.vsync || now.fullscreen != opened.fullscreen;
}

NString NDefaultVideoMenu::BuildResolutionText(NString const& label, int width, int height) {
    int const g = GreatestCommonDivisor(width, height);
    // Two zero sizes, as passed when no modes are listed, give g = 0; the pair then becomes 0:0
    // instead of a division by zero.
    int pairW = g != 0 ? width / g : 0;
    int pairH = g != 0 ? height / g : 0;
    char const* prefix = "";
    // Neither size reduces to a familiar ratio: 1366x768 gives 683:384 and 1360x768 gives 85:48.
    // Both are shown as about 16:9, with the tilde marking the approximation.
    if ((width == 1366 || width == 1360) && height == 768) {
        prefix = "~";
        pairW = 16;
        pairH = 9;
    } else if (pairW == 8 && pairH == 5) {
        // 1280x800 divides by 160 to 8:5, which is shown under its usual name of 16:10.
        pairW = 16;
        pairH = 10;
    }
    return NString("< ") + label + ": " + IntText(width) + "x" + IntText(height) + " (" + prefix + IntText(pairW) + ":" + IntText(pairH) + ") >";
}

NString NDefaultVideoMenu::BuildResolutionText() const {
    NBaseGame* const game = VideoMenuGame();
    if (game == nullptr || game->screenModes.count == 0) return BuildResolutionText(VideoText("Resolution"), 0, 0);
    ScreenResolution const& mode = game->screenModes[static_cast<uint32_t>(resolutionIndex)];
    return BuildResolutionText(VideoText("Resolution"), mode.width, mode.height);
}

void NDefaultVideoMenu::RebuildTexts() {
    using NMenuPageLayout::SpinnerText;
    buttons[1]->SetText(BuildResolutionText());
    buttons[2]->SetText(SpinnerText(VideoText("Windowing"), VideoText(windowingMode > 0 ? "Windowing1" : "Windowing0")));
    buttons[3]->SetText(SpinnerText(VideoText("VSync"), VideoText(verticalSync ? "On" : "Off")));
}

void NDefaultVideoMenu::StepSpinner(int step) {
    // Set before the row is known, so Left or Right on a row without a spinner sets it too. That
    // is harmless, because LeaveMenu also asks HasChanges.
    changed = true;
    NHashedString const id = GetSelectedId();
    if (id == NHashedString("Spinner_AvailRes")) {
        NBaseGame* const game = VideoMenuGame();
        int const count = game != nullptr ? static_cast<int>(game->screenModes.count) : 0;
        if (count == 0) return;
        resolutionIndex += step;
        // Wraps at both ends: with five modes, a step back from 0 goes to 4 and a step on from 4
        // goes to 0. The wrap handles single steps, the only size HandleMessage sends.
        if (resolutionIndex < 0) resolutionIndex = count - 1;
        if (resolutionIndex >= count) resolutionIndex = 0;
    } else if (id == NHashedString("Spinner_Windowing")) {
        windowingMode += step;
        if (windowingMode < 0) windowingMode = 1;
        if (windowingMode > 1) windowingMode = 0;
    } else if (id == NHashedString("Spinner_VSync")) {
        verticalSync = !verticalSync;
    } else {
        return;
    }
    RebuildTexts();
}

void NDefaultVideoMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    NBaseGame* const game = VideoMenuGame();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NHashedString const id = GetSelectedId();
    switch (*kind) {
    case kMenuMsgLeft: StepSpinner(-1); break;
    case kMenuMsgRight: StepSpinner(1); break;
    case kMenuMsgCancel: LeaveMenu(); break;
    case kMenuMsgAccept:
        if (id == NHashedString("Back")) {
            LeaveMenu();
        } else if (id == NHashedString("Spinner_Windowing") || id == NHashedString("Spinner_VSync")) {
            // Both of these have two states, so stepping forward on Accept is enough to reach
            // either one.
            StepSpinner(1);
        } else if (id == NHashedString("Brightness") && game != nullptr) {
            mgr->OpenOrDelete(game->GetBrightnessMenu(), kMenuNavUp);
        } else if (id == NHashedString("ColorBlind") && game != nullptr) {
            mgr->OpenOrDelete(game->GetAccessibilityMenu(), kMenuNavUp);
        }
        break;
    default: break;
    }
}

NDefaultVideoMenu::VideoChoice NDefaultVideoMenu::GetChoice() const {
    // Starts from the configuration so that width and height keep sensible values when there is no
    // game or the index lies outside the mode list. Everything else is then overwritten with the
    // page's own fields.
    VideoChoice choice = CurrentChoice();
    NBaseGame* const game = VideoMenuGame();
    if (game != nullptr && resolutionIndex >= 0 && static_cast<uint32_t>(resolutionIndex) < game->screenModes.count) {
        choice.width = game->screenModes[static_cast<uint32_t>(resolutionIndex)].width;
        choice.height = game->screenModes[static_cast<uint32_t>(resolutionIndex)].height;
    }
    choice.vsync = verticalSync;
    choice.fullscreen = windowingMode > 0;
    choice.fxaa = antialiasLevel;
    choice.tate = rotation;
    return choice;
}

void NDefaultVideoMenu::LeaveMenu() {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NBaseGame* const game = VideoMenuGame();
    // Steps that came back to where the page began leave nothing to apply.
    if (!changed || !HasChanges() || game == nullptr) {
        mgr->CloseMenu(kMenuNavDown);
        return;
    }
    // Both answers get a callback here, since No also has to leave the page. If the game supplies
    // a question of another type, the cast gives null and the menu is opened without this message
    // or these callbacks.
    NGameMenu* const question = game->GetConfirmationMenu(true);
    if (NDefaultConfirmationMenu* const confirm = dynamic_cast<NDefaultConfirmationMenu*>(question)) {
        confirm->SetMessage(VideoText("ConfirmChanges"));
        confirm->context = this;
        confirm->yesCallback = &OnConfirmYes;
        confirm->noCallback = &OnConfirmNo;
    }
    mgr->OpenOrDelete(question, kMenuNavUp);
}

// Judges by the window's actual state and the game's requested size; the choice passed in is not
// read. In windowed mode the full-screen bit must be clear and the window size must equal the
// requested size exactly, so a window shrunk by the display counts as refused.
bool NDefaultVideoMenu::ModeTookEffect(VideoChoice const&) {
    NBaseGame* const game = VideoMenuGame();
    if (game == nullptr) return false;
    SDL_Window* const window = NBaseGameInternal::PlatformWindow(game->MainWindow);
    if (window == nullptr) return true;  // nothing on screen to compare with (a run without a window)
    NRenderer const* const renderer = NRenderer::GetInstance();
    if (renderer->window != nullptr && !renderer->initialised) return false;  // the device did not come back
    uint32_t const flags = SDL_GetWindowFlags(window);
    // Full screen is a borderless desktop-sized window; a windowed size equal to the desktop becomes one.
    if (game->IsFullscreenWindowed()) return (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if ((flags & SDL_WINDOW_FULLSCREEN) != 0) return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w == game->RequestedWidth && h == game->RequestedHeight;
}

bool NDefaultVideoMenu::ApplyChoice() {
    NBaseGame* const game = VideoMenuGame();
    if (game == nullptr) return false;
    // Read before the new options are set, so that the way back does not depend on what that call
    // leaves in the configuration.
    VideoChoice const previous = CurrentChoice();
    VideoChoice const wanted = GetChoice();
    game->SetAllVideoOptions(wanted.width, wanted.height, wanted.vsync, wanted.fullscreen, wanted.fxaa, wanted.tate);
    if (ModeTookEffect(wanted)) return true;
    LogLine(FormatTempString("Video mode %dx%d (%s) was refused; returning to %dx%d.", wanted.width, wanted.height,
                                   wanted.fullscreen ? "full screen" : "windowed", previous.width, previous.height));
    // The return to the previous mode is not checked again; the result is false either way, and
    // the message box is opened only after the mode has been set back.
    game->SetAllVideoOptions(previous.width, previous.height, previous.vsync, previous.fullscreen, previous.fxaa, previous.tate);
    NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
    box->SetMessage(VideoText("ModeRefused").ConvertEscapedNewlines());
    NMenuMgr::GetInstance()->OpenOrDelete(box, kMenuNavUp);
    return false;
}

void NDefaultVideoMenu::OnConfirmYes(void* context) {
    // Valid because LeaveMenu stores this same class's pointer as the context; a pointer to
    // another type must not be passed here.
    NDefaultVideoMenu* const menu = static_cast<NDefaultVideoMenu*>(context);
    // A refused mode keeps the page open with its choices, under the message that says so.
    if (menu->ApplyChoice()) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}

// Closes without calling ApplyChoice, so the choices vanish with the page and the mode stays as it
// was.
void NDefaultVideoMenu::OnConfirmNo(void*) { NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown); }
