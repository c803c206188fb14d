/*
 * Keeps one list of objects that join it in their constructor and leave it in their destructor. A
 * language change walks that list by index, so objects may come and go during the walk.
 */
#include "NLangMgr.h"

#include "NLangSens.h"

namespace {
NLangMgr* sInstance = nullptr;
}

NLangMgr::NLangMgr() : notifying(false) {}

NLangMgr* NLangMgr::GetInstance() {
    if (sInstance == nullptr) sInstance = new NLangMgr();
    return sInstance;
}

NLangMgr* NLangMgr::PeekInstance() { return sInstance; }

void NLangMgr::DestroyInstance() {
    delete sInstance;
    sInstance = nullptr;
}

void NLangMgr::AddLangSens(NLangSens* object) { objects.pushUniqueElement(object); }

void NLangMgr::RemoveLangSens(NLangSens* object) {
    int const index = objects.findFirst(object);
    if (index < 0) return;
    // During a notification the slot is cleared rather than erased, so the walk keeps its place.
    if (notifying) objects[static_cast<uint32_t>(index)] = nullptr;
    else objects.erase(static_cast<uint32_t>(index), 1);
}

void NLangMgr::NotifyLanguageChanged() {
    notifying = true;
    // The count is read afresh each turn, so an object added at the end during the walk is told
    // too.
    for (uint32_t i = 0; i < objects.count; ++i) {
        if (objects[i] != nullptr) objects[i]->OnLanguageChanged();
    }
    notifying = false;
    while (objects.findFirst(nullptr) >= 0) objects.eraseElement(nullptr);
}
