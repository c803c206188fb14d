#pragma once
// The engine's about page: a placeholder text, a button that shows the maker's web site address and asks
// the application to open it, and Back.

#include "NGameMenu.h"

class NDefaultAboutMenu : public NGameMenu {
public:
    // The maker's site: the button's text and the address opened.
    static constexpr char const* kSiteAddress = "https://vork-engine.example.org/";

    NDefaultAboutMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
};
