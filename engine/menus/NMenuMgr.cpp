#include "NMenuMgr.h"

#include "NGameMenu.h"

NMenuMgr* NMenuMgr::instance = nullptr;

NMenuMgr* NMenuMgr::GetInstance() {
    if (instance == nullptr) instance = new NMenuMgr();
    return instance;
}

NMenuMgr* NMenuMgr::PeekInstance() { return instance; }

void NMenuMgr::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

NMenuMgr::~NMenuMgr() { DeleteAllMenus(); }

bool NMenuMgr::Owns(NGameMenu const* menu) const {
    for (uint32_t i = 0; i < menus.count; ++i) {
        if (menus[i] == menu) return true;
    }
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].menu == menu) return true;
    }
    return false;
}

void NMenuMgr::OpenMenu(NGameMenu* menu, int direction) {
    // A menu handed over twice would be stacked (and deleted) twice.
    if (menu == nullptr || Owns(menu)) return;
    Request const request = {menu, direction};
    requests.push(request);
}

void NMenuMgr::CloseMenu(int direction) {
    Request const request = {nullptr, direction};
    requests.push(request);
}

void NMenuMgr::DeleteAllMenus() {
    // Taken out of the lists before deleting, so a destructor that reaches the manager sees none of them.
    NUtilVector<NGameMenu*> doomed;
    for (uint32_t i = 0; i < menus.count; ++i) doomed.push(menus[i]);
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].menu != nullptr) doomed.push(requests[i].menu);
    }
    menus.setSize(0);
    requests.setSize(0);
    for (uint32_t i = 0; i < doomed.count; ++i) delete doomed[i];
}

void NMenuMgr::Update(float time) {
    // Requests that menus queue while these are carried out wait for the next frame.
    NUtilVector<Request> pending = requests;
    requests.setSize(0);
    for (uint32_t i = 0; i < pending.count; ++i) {
        Request const& r = pending[i];
        if (r.menu != nullptr) {
            menus.push(r.menu);
            r.menu->OnOpen(r.direction);
            continue;
        }
        if (menus.count == 0) continue;
        NGameMenu* const top = menus[menus.count - 1];
        if (top->closeGuard > 0) {
            --top->closeGuard;
            continue;
        }
        menus.erase(menus.count - 1, 1);
        top->OnClose();
        delete top;
    }
    for (uint32_t i = 0; i < menus.count; ++i) menus[i]->Update(time);
}

void NMenuMgr::UpdateMenuInput() {
    NGameMenu* const top = GetTopMenu();
    if (top != nullptr) top->HandleInput();
}

bool NMenuMgr::IsEmpty() const {
    if (menus.count != 0) return false;
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].menu != nullptr) return false;
    }
    return true;
}

NGameMenu* NMenuMgr::GetTopMenu() const { return menus.count != 0 ? menus[menus.count - 1] : nullptr; }
