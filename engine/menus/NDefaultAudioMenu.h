#pragma once
// The engine's audio menu: the master, music and sound volumes. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultAudioMenu : public NGameMenu {
public:
    NDefaultAudioMenu();
};
