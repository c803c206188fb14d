/*
 * Runs the title as one menu whose two views replace each other in place, driven by the messages
 * that reach HandleMessage. Accept and Cancel swap the views or start an action, and the update
 * message runs UpdateView, which counts the signed slide time and the opening fade down to zero.
 * The Override methods and InformShaderParam derive opacity, offsets and logo scale from those
 * same values, so view and picture stay in step. Choices are ignored until both countdowns have
 * ended. Leaving in demo mode takes two steps: PlayGame raises a flag, and the closing or covered
 * message then starts the game.
 */
#include "QuenorTitleScreenMenu.h"

#include <cmath>

#include "AttractMode.h"
#include "CampaignCatalog.h"
#include "FrontEndEase.h"
#include "FrontEndServices.h"
#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NDefaultConfirmationMenu.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NHandleTable.h"
#include "NFont.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMatrix.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuUnderlay.h"
#include "NOmniButton.h"
#include "NRenderableComponent.h"
#include "NSerialResource.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "NVec4.h"
#include "SelectionMenus.h"
#include "ThreeSlot.h"

// Shared by all titles, so a title made after a demonstration goes on with the next recording
// instead of the first.
NUtilVector<NString> QuenorTitleScreenMenu::AttractRecordings;
int QuenorTitleScreenMenu::AttractCursor = 0;

namespace {

// Magnitudes below these count as none: a slide or fade that has all but ended has ended.
constexpr float kTransitionEpsilon = 0.00001f;
constexpr float kSettledEpsilon = 0.0001f;
// The logo's scale in the menu view, and how much larger it stands in the press-start view.
constexpr float kLogoMenuScale = 1.15f;
constexpr float kLogoPressStartGrowth = 0.20000005f;
// The press-start view's title offset rises from this to 0 over the opening fade.
constexpr float kTitleRise = 0.2f;
// The stinger of the start-up logo splash, released with the title (the splash loads it once).
char const* const kStingerSound = "HLV Stinger";
// The demonstrations of this build, by recording base name (".nir" input, ".nsd" saved state).
char const* const kAttractRecordingNames[] = {"SHIP_attr_fennel1", "SHIP_attr_vs1", "SHIP_attr_basil1"};

// Null when there is no core yet or it is not an NBaseGame; callers have to test the result.
NBaseGame* TitleScreenGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

bool ConfigFlag(char const* name) { return NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString(name)); }
bool DemoMode() { return ConfigFlag("DemoMode"); }
bool DevMode() { return ConfigFlag("DevMode"); }

NString TitleText(char const* key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("QuenorTitleMenu"), NHashedString(key));
}

// Without a game the frame lasts 0 s, so the slide, the fade and the idle clocks stand still.
float FrameTime() {
    NBaseGame const* const game = TitleScreenGame();
    return game != nullptr ? game->frameDelta : 0.0f;
}

void PlayTitleTheme(bool play) {
    if (FrontEndServices const& links = GetFrontEndServices(); links.playTitleTheme != nullptr) links.playTitleTheme(play);
}

void SetLogoVisible(NEntity* logo, bool show) {
    if (logo == nullptr) return;
    if (NRenderableComponent* const renderables = logo->GetComponent<NRenderableComponent>()) renderables->SetVisible(show);
}

// The press-start prompt: the string's "%s" stands for the control's display text, put in by replacing,
// so that a translation's text is never read as a format.
NString PromptText(NCachedControlString& control, bool* changed) {
    control.group = NHashedString("VisOnly");
    control.control = NHashedString("PressStart");
    NString const& shown = control.GetString(changed);
    return TitleText("PressStart").Replace(NString("%s"), shown);
}

}  // namespace

void QuenorTitleScreenMenu::FillAttractRecordingList() {
    // A filled list is left alone, which also preserves the cursor. An empty one is searched for
    // again by the next title made.
    if (AttractRecordings.count != 0) return;
    // Only the demonstrations this build carries: one without its recording would end as soon as it began.
    NStreamMgr const* const streams = NStreamMgr::GetInstance();
    for (char const* name : kAttractRecordingNames) {
        if (streams->FileExists((NString(name) + ".nir").text, NStreamMgr::kLookInSources)) AttractRecordings.push(NString(name));
    }
    AttractCursor = 0;
}

NString QuenorTitleScreenMenu::NextAttractRecording() {
    if (AttractRecordings.count == 0) return NString();
    int const count = static_cast<int>(AttractRecordings.count);
    // The cursor is public, so its range is checked before it is used as an index. With three
    // recordings the calls give 0, 1, 2 and then 0 again.
    if (AttractCursor < 0 || AttractCursor >= count) AttractCursor = 0;
    NString const name = AttractRecordings[static_cast<uint32_t>(AttractCursor)];
    AttractCursor = (AttractCursor + 1) % count;
    return name;
}

// Builds the logo hidden, since the opened message is what shows it, and then the widgets of one
// view. Opening at the menu skips both the slide and the opening fade, so that title is settled
// from the start; the press-start view has 1.5 s of fade to run first.
QuenorTitleScreenMenu::QuenorTitleScreenMenu(bool openAtMenu)
    : timeSinceCreation(0.0f),
      demoIdleTime(0.0f),
      exitRequested(false),
      pressStartView(!openAtMenu),
      pressStartButton(nullptr),
      transition(0.0f),
      fadeIn(0.0f),
      logo(nullptr),
      demoNewGamePending(false) {
    FillAttractRecordingList();
    logo = NEntityFactory::BuildEntity<NEntity>(NHashedString("Logo.ndd"), NHandle(), kNoGUID);
    if (logo != nullptr) {
        // Taken while the entity is certain to exist; LiveLogo later relies on this handle and not
        // on the pointer.
        logoHandle = logo->GetHandle();
        if (NSpatialComponent* const spatial = logo->GetComponent<NSpatialComponent>()) {
            spatial->Game_Curr.Position = NVec3(kLogoX, kLogoY, 0.0f);
            spatial->ResetInterpolation();
        }
        SetLogoVisible(logo, false);
        // The theme starts again when the title opens.
        PlayTitleTheme(false);
    }
    // The title answers Cancel itself: it never closes on it.
    cancelDisabled = true;
    if (openAtMenu) {
        BuildMenuButtons(false);
    } else {
        pressStartButton = new NOmniButton();
        pressStartButton->id = NHashedString("PressStart");
        AddButton(pressStartButton);
        RefreshPressStartPrompt(false);
        fadeIn = kFadeInSeconds;
    }
}

QuenorTitleScreenMenu::~QuenorTitleScreenMenu() {
    if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) audio->ReleaseSound(NHashedString(kStingerSound));
    // The logo may already have been destroyed with the other entities, so it is looked up through
    // its handle; destroying it by the stored pointer could free it twice.
    if (NEntity* const gone = LiveLogo()) NEntityFactory::DestroyEntity(gone);
    logo = nullptr;
}

bool QuenorTitleScreenMenu::FilterScroll(MenuNavigation direction, MenuState state) {
    return direction == kMenuNavUp && state == kMenuStateFadingIn && !allowScrollIn;
}

// Both countdowns must be near zero. A slide has either sign, hence the absolute values. This
// tolerance is ten times wider than the one at which UpdateView snaps a countdown to 0.
bool QuenorTitleScreenMenu::IsSettled() const { return std::fabs(transition) < kSettledEpsilon && std::fabs(fadeIn) < kSettledEpsilon; }

// Only adds widgets: when it replaces the press-start view, the caller must have cleared the
// buttons and underlays first. Setting pressStartButton to null stops the prompt from being drawn
// or stored, and resetting exitRequested drops an exit left over from before.
void QuenorTitleScreenMenu::BuildMenuButtons(bool slideIn) {
    pressStartButton = nullptr;
    pressStartView = false;
    fadeIn = 0.0f;
    demoIdleTime = 0.0f;
    transition = slideIn ? kTransitionSeconds : 0.0f;
    exitRequested = false;
    NBaseGame* const game = TitleScreenGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    bool const demo = DemoMode();
    // Rows are counted from the base line at y 640. Play, Options and Exit start at 640 - 2.5 *
    // 44.8 = 528 and go on at 572.8 and 617.6; with Debug the four stand at 505.6, 550.4, 595.2
    // and 640.
    float row = DevMode() ? -3.0f : -2.5f;
    auto add = [&](char const* key) {
        NMenuButton* const button = new NMenuButton();
        button->SetFont(font);
        button->SetTextScale(kButtonScale);
        button->SetText(TitleText(key));
        button->SetPosition(0, kButtonX, kButtonBaseY + kButtonRow * row);
        // The text key doubles as the button's id, and HandleMessage compares against these same
        // strings. Renaming a key means changing both places.
        button->id = NHashedString(key);
        AddButton(button);
        row += 1.0f;
    };
    add("PlayGame");
    if (DevMode()) add("Debug");
    if (!demo) {
        add("Options");
        add("Exit");
    }
    // The box starts inside out, so the first button's bounds replace both corners. Play is added
    // in every mode, so the box does not stay that way. The buttons must have their font, scale,
    // text and position by now, because the panel is sized from them.
    NVec2 low(10000.0f, 10000.0f);
    NVec2 high(-10000.0f, -10000.0f);
    for (uint32_t i = 0; i < buttons.count; ++i) {
        if (buttons[i] != nullptr) buttons[i]->ExpandBounds(low, high);
    }
    NMenuUnderlay* const panel = new NMenuUnderlay();
    panel->SetPosition(0, (low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
    panel->SetSize(high.x - low.x + kPanelExtraWidth, high.y - low.y + kPanelExtraHeight);
    if (slideIn) panel->SetVisible(true);
    AddExistingUnderlay(panel);
    // A title built directly at the menu does not show its backgrounds yet; the opened message
    // does that.
    ShowBackgrounds(slideIn);
}

void QuenorTitleScreenMenu::RefreshPressStartPrompt(bool force) {
    bool changed = false;
    NString const text = PromptText(promptControl, &changed);
    // The text is stored only while the press-start button exists, yet the control string is
    // queried on every call. In the menu view a change can thus be reported and dropped, which is
    // why ShowPressStartView passes force; a title opened at the menu would otherwise come back to
    // an empty prompt.
    if (pressStartButton != nullptr && (changed || force)) pressStartPrompt = text;
}

// The way back from the menu view. The negative transition marks the direction, and fadeIn is
// zeroed because the opening fade belongs to a new title and is not repeated here.
void QuenorTitleScreenMenu::ShowPressStartView() {
    pressStartView = true;
    transition = -kTransitionSeconds;
    fadeIn = 0.0f;
    exitRequested = false;
    ClearButtons();
    ClearUnderlays();
    pressStartButton = new NOmniButton();
    pressStartButton->id = NHashedString("PressStart");
    AddButton(pressStartButton);
    RefreshPressStartPrompt(true);
    // Accept acts on the selected button's id, so the new button has to be selected for the next
    // press to be recognised as "PressStart".
    SelectButton(0);
}

void QuenorTitleScreenMenu::PlayGame() {
    NBaseGame* const game = TitleScreenGame();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    mgr->CloseAll(kMenuNavUp);
    if (game != nullptr) game->ResetGame(false);
    NSerialResource::GetInstance()->Clear();
    if (game != nullptr) game->StartGame();
    if (DemoMode()) {
        // Raised before the CloseAll below, because HandleMessage starts the demo game when a
        // closing or covered message finds it set. It also suspends UpdateView, which would
        // otherwise put the palette level set on the next line back to 0.
        demoNewGamePending = true;
        NSubPalMgr::GetInstance()->SetFadeLevel(1.0f);
        mgr->CloseAll(kMenuNavDown);
        return;
    }
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    // Stopping by name first leaves at most one save-slot screen running under it.
    subroutines->StopSubroutine(NHashedString("Three Slot"));
    // The save-slot screen keeps the game's pointer to itself while it runs (set at its start, cleared at its end).
    subroutines->AddSubroutine(new ThreeSlot(), NHashedString("Three Slot"), -1);
}

// Branches on the number of campaign files: two or more open the campaign menu, exactly one goes
// straight to character selection with that file, and none leaves everything as it was. It is
// static because the confirmation menu calls it with a bare context pointer. That pointer is used
// just to hide the logo, so null is accepted.
void QuenorTitleScreenMenu::BeginNewGame(void* context) {
    QuenorTitleScreenMenu* const title = static_cast<QuenorTitleScreenMenu*>(context);
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NUtilVector<CampaignCatalogEntry> campaigns;
    ListCampaignFiles(campaigns);
    if (campaigns.count >= 2) {
        mgr->OpenOrDelete(new CampaignMenu(), kMenuNavUp);
        return;
    }
    if (campaigns.count == 0) {
        // Nothing to start: the title stays as it is.
        LogWarning(NString("A new game needs a campaign file, and none was found"));
        return;
    }
    if (title != nullptr) title->ShowLogo(false);
    NSerialResource::GetInstance()->Clear();
    if (NBaseGame* const game = TitleScreenGame()) game->StartGame();
    FrontEndServices const& links = GetFrontEndServices();
    if (links.setCampaignFileName != nullptr) links.setCampaignFileName(campaigns[0].fileName);
    if (links.setSelectedMapName != nullptr) links.setSelectedMapName(NString());  // the campaign's first map
    NUtilVector<CharacterEntry> characters;
    CharSelMenu::LoadCharacterList(characters);
    mgr->OpenOrDelete(new CharSelMenu(characters), kMenuNavUp);
}

void QuenorTitleScreenMenu::Debug() {
    NBaseGame* const game = TitleScreenGame();
    // A game counts as in progress when the player entity's handle still resolves to an object.
    // Only then is the question asked; otherwise, and in demo mode, the new game begins at once.
    bool const inProgress = game != nullptr && game->GetPlayerEntity().GetObject() != nullptr;
    if (DemoMode() || !inProgress || game == nullptr) {
        BeginNewGame(this);
        return;
    }
    NGameMenu* const question = game->GetConfirmationMenu(false);
    if (NDefaultConfirmationMenu* const confirm = dynamic_cast<NDefaultConfirmationMenu*>(question)) {
        confirm->SetMessage(TitleText("ConfirmNewGame").ConvertEscapedNewlines());
        // The question keeps a plain pointer to this title, so the title must still exist when Yes
        // is chosen.
        confirm->context = this;
        confirm->yesCallback = &BeginNewGame;
    }
    NMenuMgr::GetInstance()->OpenOrDelete(question, kMenuNavUp);
}

void QuenorTitleScreenMenu::AskExit() {
    NBaseGame* const game = TitleScreenGame();
    if (game == nullptr) return;
    NGameMenu* const question = game->GetConfirmationMenu(false);
    if (NDefaultConfirmationMenu* const confirm = dynamic_cast<NDefaultConfirmationMenu*>(question)) {
        confirm->SetMessage(TitleText("ConfirmExit"));
        confirm->context = this;
        confirm->yesCallback = &OnConfirmExit;
    }
    NMenuMgr::GetInstance()->OpenOrDelete(question, kMenuNavUp);
}

// Yes does not exit by itself. It raises exitRequested and closes the menus, and the game exits
// when the title handles its revealed message. Swapping the view in between cancels the request,
// since both views reset the flag.
void QuenorTitleScreenMenu::OnConfirmExit(void* context) {
    QuenorTitleScreenMenu* const title = static_cast<QuenorTitleScreenMenu*>(context);
    if (title != nullptr) title->exitRequested = true;
    NMenuMgr::GetInstance()->CloseAll(kMenuNavDown);
}

void QuenorTitleScreenMenu::ResetToPressStart() {
    NBaseGame* const game = TitleScreenGame();
    if (game == nullptr) return;
    game->ResetGame(true);
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    // The old menus are closed before the new title is opened; the other way round, the new title
    // would be among those closed.
    mgr->CloseAll(kMenuNavDown);
    mgr->OpenOrDelete(game->GetTitleScreenMenu(false), kMenuNavUp);
}

void QuenorTitleScreenMenu::ShowLogo(bool show) { SetLogoVisible(LiveLogo(), show); }

// The pointer tells only whether a logo was ever built. Whether it still exists is decided by the
// handle, so the stored pointer is not followed here.
NEntity* QuenorTitleScreenMenu::LiveLogo() const { return logo != nullptr ? Cast<NEntity>(logoHandle.GetObject()) : nullptr; }

void QuenorTitleScreenMenu::StartDemoGame() {
    // Lowered first, so that a title which is covered and later closed does not start the game a
    // second time.
    demoNewGamePending = false;
    NSubPalMgr::GetInstance()->SetFadeLevel(1.0f);
    FrontEndServices const& links = GetFrontEndServices();
    if (links.resetDefinitionFileNames != nullptr) links.resetDefinitionFileNames();
    if (links.startDemoGame == nullptr || links.startDemoGame()) return;
    // A game that cannot be played leaves the machine on the title, not in an empty room.
    NSubPalMgr::GetInstance()->SetFadeLevel(0.0f);
    if (NBaseGame* const game = TitleScreenGame()) NMenuMgr::GetInstance()->OpenOrDelete(game->GetTitleScreenMenu(false), kMenuNavNext);
}

// Does the title's own work first and then passes the message to the base, including the kinds
// handled here. A null kind is dropped before either.
void QuenorTitleScreenMenu::HandleMessage(MenuMessageType* kind, void* data) {
    if (kind == nullptr) return;
    NBaseGame* const game = TitleScreenGame();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (*kind) {
    case kMenuMsgAccept:
        // A press during the slide or the opening fade chooses nothing and is just counted. A
        // quick double press on the prompt therefore opens the menu but does not also start Play,
        // as the slide lasts half a second.
        if (!IsSettled()) {
            ++silentAccepts;
            break;
        }
        if (NHashedString const id = GetSelectedId(); id == NHashedString("PressStart")) {
            demoIdleTime = 0.0f;
            ClearButtons();
            ClearUnderlays();
            BuildMenuButtons(true);
        } else if (id == NHashedString("PlayGame")) {
            PlayGame();
        } else if (id == NHashedString("Debug")) {
            Debug();
        } else if (id == NHashedString("Options")) {
            if (game != nullptr) mgr->OpenOrDelete(game->GetOptionsMenu(), kMenuNavUp);
        } else if (id == NHashedString("Exit")) {
            AskExit();
        }
        break;
    case kMenuMsgCancel:
        if (!IsSettled()) break;
        demoIdleTime = 0.0f;
        // Cancel works in both directions: on the prompt it opens the menu just as Accept does,
        // and in the menu it goes back. UpdateView sends this same message when the demo idle time
        // runs out.
        if (pressStartView) {
            ClearButtons();
            ClearUnderlays();
            BuildMenuButtons(true);
        } else {
            ShowPressStartView();
        }
        break;
    case kMenuMsgOpened:
        if (game != nullptr) game->EnterTitleScreen();
        ShowLogo(true);
        PlayTitleTheme(true);
        ShowBackgrounds(true);
        break;
    case kMenuMsgRevealed:
        ShowLogo(true);
        PlayTitleTheme(true);
        if (exitRequested) {
            // Cleared before the call, so one confirmation leads to one Exit even if the title is
            // revealed again.
            exitRequested = false;
            if (game != nullptr) game->Exit();
        }
        ShowBackgrounds(true);
        break;
    case kMenuMsgClosing:
    // Closed or merely covered, the title is no longer on top. The logo is an entity in the room
    // and not one of the menu's widgets, so it has to be hidden by hand.
    case kMenuMsgCovered:
        ShowLogo(false);
        PlayTitleTheme(false);
        ShowBackgrounds(false);
        if (demoNewGamePending) StartDemoGame();
        break;
    case kMenuMsgUpdate:
        if (!demoNewGamePending) UpdateView(FrameTime());
        break;
    default: break;
    }
    NGameMenu::HandleMessage(kind, data);
}

// One frame of the title: the demo idle clock, the slide, the opening fade, the prompt and finally
// the attract check. The countdowns are stepped before the prompt is drawn, so the prompt appears
// in the same frame in which the title settles.
void QuenorTitleScreenMenu::UpdateView(float frame) {
    if (!pressStartView && DemoMode()) {
        demoIdleTime += frame;
        if (demoIdleTime >= kDemoIdleSeconds) {
            // Far below zero, so the following frames do not send Cancel again. Building the menu
            // view sets the clock back to 0 and arms it anew.
            demoIdleTime = kDemoIdleDisarmed;
            Send(kMenuMsgCancel);
        }
    }
    if (std::fabs(transition) < kTransitionEpsilon) transition = 0.0f;
    else if (transition > 0.0f) transition = transition - frame > 0.0f ? transition - frame : 0.0f;
    else transition = transition + frame < 0.0f ? transition + frame : 0.0f;
    NBaseGame* const game = TitleScreenGame();
    if (std::fabs(fadeIn) < kTransitionEpsilon) {
        fadeIn = 0.0f;
        if (game != nullptr) game->fadeOutLevel = 1.0f;
        // Repeated on every update once the fade is over, so a palette level set elsewhere lasts
        // only while UpdateView is not running.
        NSubPalMgr::GetInstance()->SetFadeLevel(0.0f);
    } else if (fadeIn > 0.0f) {
        fadeIn = fadeIn - frame > 0.0f ? fadeIn - frame : 0.0f;
        if (game != nullptr) game->fadeOutLevel = 1.0f;
        NSubPalMgr::GetInstance()->SetFadeLevel(SmootherStep(fadeIn / kFadeInSeconds));
    }
    timeSinceCreation += frame;
    RefreshPressStartPrompt(false);
    if (pressStartButton != nullptr && IsSettled()) DrawPrompt();
    // An unattended demonstration machine shows what the game looks like after a while on the prompt.
    if (pressStartView && DemoMode() && timeSinceCreation >= kAttractAfterSeconds && IsSettled()) {
        NString const recording = NextAttractRecording();
        if (recording.length > 0) {
            NSubroutineMgr::GetInstance()->AddSubroutine(new AttractMode(recording), NHashedString(AttractMode::kName), 0);
            // Keeps the next frame from adding a second demonstration. When no recording was found
            // the clock runs on and the check is made again.
            timeSinceCreation = kDemoIdleDisarmed;
        }
    }
}

void QuenorTitleScreenMenu::DrawPrompt() {
    NBaseGame* const game = TitleScreenGame();
    NFont* const font = game != nullptr ? game->GetDefaultInGameFont() : nullptr;
    if (font == nullptr || pressStartPrompt.length <= 0) return;
    NFontParams params(pressStartPrompt.text);
    float width = 0.0f;
    float height = 0.0f;
    // Measured anew on each draw, because the text changes with the control's binding and the
    // language. A prompt 100 units wide starts at 128 - 50 = 78.
    font->MeasureString(params, &width, &height);
    NColor32 const white(248, 248, 248, 255);
    font->QueueShadowedString(pressStartPrompt.text, pressStartPrompt.length, white, white, false, kPromptCentreX - width * 0.5f, kPromptY, 1.0f, 1.0f, 0.0f,
                              0.0f, 1.0f, 1.0f, 1.0f);
}

float QuenorTitleScreenMenu::GetViewBlend() const {
    float const s = transition;
    if (std::fabs(s) < kTransitionEpsilon) return pressStartView ? 1.0f : 0.0f;
    // The factor 2 turns the half-second slide into the range 0 to 1, here and in the two methods
    // below, so it has to change together with kTransitionSeconds. Towards the menu the blend runs
    // from 1 to 0, and on the way back from 0 to 1. pressStartView is switched when the slide
    // begins, so the resting value above equals the slide's end and the logo does not jump.
    if (s > 0.0f) return SmootherStep(2.0f * s);
    return 1.0f - SmootherStep(-2.0f * s);
}

void QuenorTitleScreenMenu::OverrideBackdropOpacity(float& value, bool) {
    float const s = transition;
    if (std::fabs(s) < kTransitionEpsilon) {
        if (pressStartView) value = 0.0f;
    } else if (s > 0.0f) {
        // Towards the menu the backdrop appears: 0 at s = 0.5, 0.5 at s = 0.25. On the way back it
        // goes from 1 to 0. At rest in the menu view the value passed in is kept.
        value = 1.0f - 2.0f * s;
    } else {
        value = -2.0f * s;
    }
}

void QuenorTitleScreenMenu::OverrideYOffset(float& value) {
    float const s = transition;
    if (std::fabs(s) < kTransitionEpsilon) return;
    // The offset shrinks to 0 in both directions. The old view's widgets are cleared when the
    // slide begins, so it is the new ones that move into place.
    value = SmootherStep(2.0f * std::fabs(s));
}

void QuenorTitleScreenMenu::OverrideTitleYOffset(float& value) {
    if (!pressStartView) {
        value = 0.0f;
        return;
    }
    float const t = FrontEndClamp01(timeSinceCreation / kFadeInSeconds);
    // An ease-out that starts below zero: -0.2 at t = 0, -0.05 at t = 0.5 and 0 at t = 1, so most
    // of the rise happens early.
    value = (1.0f - (1.0f - t) * (1.0f - t)) * kTitleRise - kTitleRise;
}

void QuenorTitleScreenMenu::OverrideMenuOpacity(float& value) {
    if (pressStartView) value = FrontEndClamp01(timeSinceCreation / kFadeInSeconds);
    // Stretches the fade so that it ends sooner: 1 stays 1, 0.6 becomes 0.5, and 0.2 or less is
    // already invisible. It comes second because it scales the value chosen above.
    if (demoNewGamePending) value = FrontEndClamp01((value - 0.2f) * 1.25f);
}

bool QuenorTitleScreenMenu::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const scaleName("ExtraScaleMat", true), transName("ExtraTransMat", true), colorName("BackdropColor", true), timeName("TimeIn", true);
    if (mapping == nullptr) return false;
    NHashedString const& name = mapping->name;
    if (name == scaleName) {
        // The scale follows the view blend: a blend of 0.5 gives 0.1 + 1.15 = 1.25.
        mapping->SetMatrix(NMatrix::MakeUniformScale(GetViewBlend() * kLogoPressStartGrowth + kLogoMenuScale));
        return true;
    }
    if (name == transName) {
        // The logo is not shifted, but the name is still answered here, so the request does not go
        // on to the base.
        mapping->SetMatrix(NMatrix::MakeTranslation(NVec3(0.0f, 0.0f, 0.0f)));
        return true;
    }
    if (name == colorName) {
        mapping->SetVector(NVec4(1.0f, 1.0f, 1.0f, 1.0f));
        return true;
    }
    if (name == timeName) {
        mapping->SetFloat(timeSinceCreation);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
