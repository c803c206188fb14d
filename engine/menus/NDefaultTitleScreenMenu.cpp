/*
 * Runs the title screen from the messages its menu receives. The constructor prepares the buttons
 * and, if the game wants a picture and a renderer with a context exists, a hidden quad; Opened and
 * Revealed show that quad, Closing and Covered hide it. Each Update advances the opening fade and,
 * for games with a textual title, queues the project name again. Exit takes two stages: the
 * question's callback only sets exitConfirmed and closes the menus, and the next Revealed message
 * makes the game exit.
 */
#include "NDefaultTitleScreenMenu.h"

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultTitleScreenMaterial.h"
#include "NFont.h"
#include "NMenuButton.h"
#include "NMaterialInterface.h"
#include "NMenuMgr.h"
#include "NMenuSharedQuad.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NMenuPageLayout.h"

namespace {

NBaseGame* TitleScreenMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

// A quad from -1 to 1 on both axes, with texture v = 0 at the top edge (y = 1). The two index
// triples share the edge between vertices 1 and 2 and both run counter-clockwise with y up; keep
// the same winding if the vertices are reordered.
float const kTitlePositions[12] = {-1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f};
float const kTitleTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
unsigned short const kTitleIndices[6] = {0, 2, 1, 1, 2, 3};

bool TitleDemoMode() { return NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("DemoMode")); }

void AddTitleButton(NGameMenu* menu, char const* key, float y, NFont* font) {
    NMenuButton* const button = new NMenuButton();
    button->id = NHashedString(key);
    button->SetText(NGameMenu::GetMenuString("TitleMenu", key));
    button->SetFont(font);
    button->SetTextScale(1.0f);
    button->SetPosition(0, 512.0f, y);
    menu->AddButton(button);
}

}  // namespace

NDefaultTitleScreenMenu::NDefaultTitleScreenMenu(bool returningFromGame)
    : returning(returningFromGame), titleQuad(nullptr), titleQuadShown(false), exitConfirmed(false), fadeTimeLeft(0.0f) {
    NBaseGame* const game = TitleScreenMenuGame();
    NRenderer* const renderer = NRenderer::PeekInstance();
    // Without a window (menus driven headless) the title screen works without its picture.
    if (game != nullptr && game->DrawTexturalTitle() && renderer != nullptr && renderer->context != nullptr) {
        titleQuad = new NMesh(kEnforce);
        titleQuad->SetGeometry(4, kTitlePositions, nullptr, nullptr, kTitleTexCoords, 6, kTitleIndices);
        titleQuad->SetMaterial(new NDefaultTitleScreenMaterial(kEnforce));
        titleQuad->SetVisible(false);
        renderer->AddToRenderGroup(titleQuad, game->GetDefaultTitleScreenGroupName());
    }
    cancelDisabled = true;
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    AddTitleButton(this, "NewGame", 520.0f, font);
    if (!TitleDemoMode()) {
        AddTitleButton(this, "Options", 576.0f, font);
        AddTitleButton(this, "Exit", 632.0f, font);
    }
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
    fadeTimeLeft = kOpeningFadeSeconds;
}

NDefaultTitleScreenMenu::~NDefaultTitleScreenMenu() {
    if (titleQuad == nullptr) return;
    NBaseGame* const game = TitleScreenMenuGame();
    NRenderer* const renderer = NRenderer::PeekInstance();
    // Taken out of the group before it is deleted, so that the renderer is not left holding a dead
    // mesh. The group name must be the one used in the constructor.
    if (renderer != nullptr && game != nullptr) renderer->RemoveFromRenderGroup(titleQuad, game->GetDefaultTitleScreenGroupName());
    NMenuSharedQuad::DeleteWithMaterial(titleQuad);
    titleQuad = nullptr;
}

void NDefaultTitleScreenMenu::ShowTitleQuad(bool show) {
    titleQuadShown = show;
    if (titleQuad != nullptr) titleQuad->SetVisible(show);
}

bool NDefaultTitleScreenMenu::FilterScroll(MenuNavigation direction, MenuState state) {
    return direction == kMenuNavUp && state == kMenuStateFadingIn && !allowScrollIn;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends so the fade starts and stops
// gently. The input is not clamped, so callers must keep it within 0 to 1.
float NDefaultTitleScreenMenu::SmoothStep(float x) { return x * x * x * (x * (6.0f * x - 15.0f) + 10.0f); }

void NDefaultTitleScreenMenu::OnConfirmExit(void* context) {
    NDefaultTitleScreenMenu* const menu = static_cast<NDefaultTitleScreenMenu*>(context);
    // Set before the menus close, so that a Revealed message sent during the closing already finds
    // it. The cast relies on context having been stored from a pointer of this same class.
    menu->exitConfirmed = true;
    NMenuMgr::GetInstance()->CloseAll(kMenuNavDown);
}

void NDefaultTitleScreenMenu::UpdateOpeningFade() {
    NBaseGame* const game = TitleScreenMenuGame();
    if (game == nullptr) return;
    if (fadeTimeLeft >= 0.0f) {
        fadeTimeLeft -= game->frameDelta;
        float const t = fadeTimeLeft;
        // The level rises from 0 to 1 as the time runs out: with 0.75 of the 1.5 seconds left,
        // SmoothStep(0.5) is 0.5 and the level 0.5; with 0.375 left it is about 0.90. After that
        // each update writes 1 again, overwriting any other value set meanwhile.
        game->fadeOutLevel = t > 0.0f ? 1.0f - SmoothStep(t / kOpeningFadeSeconds) : 1.0f;
    } else {
        game->fadeOutLevel = 1.0f;
    }
}

void NDefaultTitleScreenMenu::DrawTextualTitle() {
    NBaseGame* const game = TitleScreenMenuGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    if (font == nullptr) return;
    char const* const title = game->GetProjectName();
    NString const name(title != nullptr ? title : "");
    if (name.length <= 0) return;
    float const s0 = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font);
    float w = 0.0f;
    float h = 0.0f;
    NMenuButton::LayoutText(font, name, s0, s0, w, h);
    // Written as a negation so that NaN is turned away along with zero, before the division by w
    // below.
    if (!(w > 0.0f)) return;
    // The text was measured at s0, so its width is stretched in proportion: a name 384 units wide
    // gets twice s0 and fills the 768 units of kTitleWidth.
    float const scale = s0 * kTitleWidth / w;
    NColor32 const color = NColor32::FromPacked(NMenuMgr::GetInstance()->menuColor);
    font->QueueShadowedString(name.text, name.length, color, color, false, kTitleLeft, kTitleCentreY - h * 0.5f, scale, scale, 0.0f, 0.0f, 1.0f, kTitleShadow,
                              kTitleShadow);
}

void NDefaultTitleScreenMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    NBaseGame* const game = TitleScreenMenuGame();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (*kind) {
    // The braces are required: without them the later case labels would jump past the
    // initialisation of these locals, which does not compile.
    case kMenuMsgAccept: {
        if (game == nullptr) break;
        NHashedString const newGame("NewGame");
        NHashedString const options("Options");
        NHashedString const exitGame("Exit");
        NHashedString const id = GetSelectedId();
        if (id == newGame) {
            // The menus stay open and nothing is reset when StartGame returns false.
            if (game->StartGame()) {
                mgr->CloseAll(kMenuNavUp);
                game->ResetGame(false);
            }
        } else if (id == options) {
            mgr->OpenOrDelete(game->GetOptionsMenu(), kMenuNavUp);
        } else if (id == exitGame) {
            NGameMenu* const question = game->GetConfirmationMenu(false);
            if (NDefaultConfirmationMenu* const confirm = dynamic_cast<NDefaultConfirmationMenu*>(question)) {
                confirm->SetMessage(GetMenuString("TitleMenu", "ConfirmExit"));
                confirm->context = this;
                confirm->yesCallback = &OnConfirmExit;
            }
            mgr->OpenOrDelete(question, kMenuNavUp);
        }
        break;
    }
    case kMenuMsgOpened:
        if (game != nullptr) game->EnterTitleScreen();
        ShowTitleQuad(game != nullptr && game->DrawTexturalTitle());
        break;
    case kMenuMsgClosing:
    case kMenuMsgCovered: ShowTitleQuad(false); break;
    case kMenuMsgRevealed:
        ShowTitleQuad(game != nullptr && game->DrawTexturalTitle());
        if (exitConfirmed) {
            // Cleared before the call, so that a later Revealed message does not ask the game to
            // exit a second time.
            exitConfirmed = false;
            if (game != nullptr) game->Exit();
        }
        break;
    case kMenuMsgUpdate:
        UpdateOpeningFade();
        if (game != nullptr && game->DrawTextualTitle()) DrawTextualTitle();
        break;
    default: break;
    }
}
