/*
 * Waits for one input and turns it into a binding. The constructor blocks the console key and
 * restarts input, and the destructor lifts the block. In between, each update message runs Capture
 * until an answer sets done. An answer changes the bindings in NControlConfig, except for Escape,
 * then saves them and closes the page.
 */
#include "NDefaultBindingMenu.h"

#include "NBaseGame.h"
#include "NControlConfig.h"
#include "NDefaultControlGroupsMenu.h"
#include "NDefinedInput.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NPath.h"
#include "NStringMgr.h"

namespace {

NBaseGame* BindingMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

// True just in the frame where the key goes from up to down, so a key still held from before the
// page opened does not count as an answer.
bool WentDown(NInputHandler const* input, int scancode) { return input->current.keys[scancode] != 0 && input->previous.keys[scancode] == 0; }

}  // namespace

NDefaultBindingMenu::NDefaultBindingMenu(NHashedString groupName, NHashedString controlName) : group(groupName), control(controlName), done(false) {
    NBaseGame* const game = BindingMenuGame();
    if (game != nullptr) {
        game->consoleKeyBlocked = true;  // the console key is captured like any other
        game->DeinitInput();
        // Input is restarted after the flag is set, so InitInput already runs with the console key
        // blocked.
        game->InitInput();
    }
    // Cancel may itself be the input to capture, so it must not close the page; Capture handles
    // Escape directly instead.
    cancelDisabled = true;
    NMenuLabel* const label = new NMenuLabel();
    label->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    label->SetTextScale(1.0f);
    label->SetText(BuildPrompt(group, control));
    label->SetPosition(2, 512.0f, 128.0f);
    AddButton(label);
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

NDefaultBindingMenu::~NDefaultBindingMenu() {
    if (NBaseGame* const game = BindingMenuGame()) game->consoleKeyBlocked = false;
}

NString NDefaultBindingMenu::BuildPrompt(NHashedString groupName, NHashedString controlName) {
    NString const name = NLocMgr::GetInstance()->GetString(NDefaultControlGroupsMenu::GetControlsFile(groupName), groupName, controlName);
    // Escaped newlines are converted after the name is inserted, so those in the name are
    // converted too.
    return InsertName(GetMenuString("BindingsMenu", "HowTo"), name).ConvertEscapedNewlines();
}

// With "Press %s now" and "Jump", the marker is found at 6: "Press " and "Jump" are appended,
// start becomes 8, and the tail " now" follows after the loop. The loop stops one short of the end
// so that reading i + 1 stays inside the text.
NString NDefaultBindingMenu::InsertName(NString const& textTemplate, NString const& name) {
    NString out;
    int start = 0;
    for (int i = 0; i + 1 < textTemplate.length; ++i) {
        // An inline image's payload follows its marker byte and is never text.
        if (static_cast<unsigned char>(textTemplate.text[i]) == kInlineImageMarker) {
            // start is left alone, so the marker and its payload are still copied along with the
            // text around them.
            i += kInlineImagePayloadSize;
            continue;
        }
        if (textTemplate.text[i] != '%' || textTemplate.text[i + 1] != 's') continue;
        out += NString::FromBytes(textTemplate.text + start, i - start);
        out += name;
        start = i + 2;
        ++i;
    }
    out += NString::FromBytes(textTemplate.text + start, textTemplate.length - start);
    return out;
}

// Searches the translations backwards, from target to source. If several sources share a target
// the first one wins, and without a translator the input is returned unchanged.
NDefinedInput NDefaultBindingMenu::MapToDefinedInput(NDefinedInput const& captured) {
    NInputTranslator const* const translator = NInputTranslator::PeekInstance();
    if (translator == nullptr) return captured;
    NTranslatedDevice const& device = translator->GetActiveDeviceTranslations();
    for (uint32_t i = 0; i < device.translations.count; ++i) {
        if (NDefinedInput::IsSameBinding(device.translations[i].target, captured)) return device.translations[i].source;
    }
    return captured;
}

void NDefaultBindingMenu::SaveBindingsFile() {
    NBaseGame* const game = BindingMenuGame();
    if (game == nullptr) return;
    NString const folder = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), true);
    if (folder.length == 0) return;
    // The two parts are joined without a separator, so the folder has to end in one.
    NControlConfig::GetInstance()->SaveBindings(FormatTempString("%s%s", folder.text, game->GetControlBindingsFileName()));
}

// Every answer sets done before closing the page, so an update that still arrives cannot take a
// second one.
void NDefaultBindingMenu::Capture() {
    NInputHandler* const input = NInputHandler::PeekInstance();
    if (input == nullptr) return;
    NControlConfig* const controls = NControlConfig::GetInstance();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    // Escape and Backspace come first, so neither can become a binding.
    if (WentDown(input, kEscapeScancode)) {
        done = true;
        mgr->CloseMenu(kMenuNavDown);
        return;
    }
    if (WentDown(input, kBackspaceScancode)) {
        done = true;
        controls->ClearControlBindings(group, control);
        SaveBindingsFile();
        mgr->CloseMenu(kMenuNavDown);
        return;
    }
    NDefinedInput captured;
    // Nothing new was pressed: done stays false and the next update tries again.
    if (!input->DetectNewInput(captured)) return;
    done = true;
    // The binding is taken and written now, while the device that produced it is still attached.
    controls->AddDefinedInput(group, control, MapToDefinedInput(captured));
    SaveBindingsFile();
    mgr->CloseMenu(kMenuNavDown);
}

void NDefaultBindingMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgOpened) {
        SelectButton(0);
    } else if (*kind == kMenuMsgUpdate && !done) {
        Capture();
    }
}
