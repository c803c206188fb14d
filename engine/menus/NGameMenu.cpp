#include "NGameMenu.h"

NGameMenu::NGameMenu() : closeGuard(0) {}

NGameMenu::~NGameMenu() {}

void NGameMenu::OnOpen(int) {}

void NGameMenu::OnClose() {}

void NGameMenu::Update(float) {}

void NGameMenu::HandleInput() {}
