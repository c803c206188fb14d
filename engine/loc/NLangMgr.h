#pragma once
// Keeps the language-sensitive objects and tells them when the language changes.

#include "NUtilVector.h"

class NLangSens;

class NLangMgr {
public:
    static NLangMgr* GetInstance();  // created on first use
    static NLangMgr* PeekInstance(); // the manager, or null when none exists
    static void DestroyInstance();

    void AddLangSens(NLangSens* object);     // once per object
    void RemoveLangSens(NLangSens* object);  // safe during a notification
    void NotifyLanguageChanged();            // every registered object, in order of registration

private:
    NLangMgr();
    NUtilVector<NLangSens*> objects;
    bool notifying;
};
