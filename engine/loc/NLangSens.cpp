#include "NLangSens.h"

#include "NLangMgr.h"

NLangSens::NLangSens() { NLangMgr::GetInstance()->AddLangSens(this); }

NLangSens::~NLangSens() {
    // The manager may already be gone at shutdown; then there is nothing to leave.
    if (NLangMgr* mgr = NLangMgr::PeekInstance()) mgr->RemoveLangSens(this);
}
