#include "NDefaultAudioMenu.h"

NDefaultAudioMenu::NDefaultAudioMenu() {}
