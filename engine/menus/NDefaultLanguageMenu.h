#pragma once
// The engine's language menu: English and every language the localisation manager knows or finds, each
// named in its own language, a sample sentence of the language under the cursor, Help and Back. Accepting
// a language makes it current, tells every language-sensitive object and closes all menus (the title
// screen comes back fresh when it was open).

#include "NGameMenu.h"
#include "NString.h"
#include "NUtilMap.h"

class NMenuLabel;
class NMenuUnderlay;

class NDefaultLanguageMenu : public NGameMenu {
public:
    static constexpr float kRowHeight = 36.4f;
    static constexpr float kTextScale = 0.65f;     // of the languages, the sample line and Help
    static constexpr int kNothingShown = -10000;

    NMenuLabel* sampleLabel;                        // owned through the widget list
    NMenuUnderlay* sampleUnderlay;                  // owned through the underlay list
    int shownIndex;                                 // the widget whose sample is shown; kNothingShown for none
    NUtilMap<NString, NHashedString> languages;     // widget id -> language name; English is the empty name

    NDefaultLanguageMenu();
    ~NDefaultLanguageMenu() override;
    void HandleMessage(MenuMessageType* kind, void* data) override;

private:
    void UpdateSample();
    void ChooseLanguage(NString const& language);
};
