#pragma once
// An object that must redo its texts when the language changes. It registers with the language
// manager for its whole life.

class NLangSens {
public:
    NLangSens();           // registers with NLangMgr
    virtual ~NLangSens();  // unregisters
    NLangSens(NLangSens const&) = delete;
    NLangSens& operator=(NLangSens const&) = delete;

    virtual void OnLanguageChanged() = 0;  // the language changed: rebuild the texts
};
