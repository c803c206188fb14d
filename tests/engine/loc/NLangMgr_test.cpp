/*
 * Exercises the list of language-sensitive objects that the manager calls, in order of creation,
 * when the language changes. A Text joins by being constructed, leaves by being destroyed and
 * writes its id to gCalls when called, so each test compares that log with the ids it expects.
 * Removals happen in the middle of a notification as well as between two.
 */
#include "NLangMgr.h"

#include <gtest/gtest.h>

#include <vector>

#include "NLangSens.h"

namespace {

std::vector<int> gCalls;

class Text : public NLangSens {
public:
    explicit Text(int id) : id(id) {}
    void OnLanguageChanged() override {
        gCalls.push_back(id);
        if (victim != nullptr) {
            delete victim;  // an object may destroy another during the notification
            victim = nullptr;
        }
        // Nothing may touch a member after this, so the id is logged and the victim handled first.
        if (selfDestruct) delete this;  // or itself
    }
    int id;
    Text* victim = nullptr;
    bool selfDestruct = false;
};

TEST(NLangMgr, NotifiesLiveObjectsInOrderAndSurvivesRemovalDuringNotification) {
    gCalls.clear();
    Text* a = new Text(1);
    Text* b = new Text(2);
    Text* c = new Text(3);
    a->victim = b;
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    // Object 1 destroys 2 before its turn, so 2 is skipped and 3 is still reached.
    EXPECT_EQ(gCalls, (std::vector<int>{1, 3}));
    gCalls.clear();
    delete a;
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    EXPECT_EQ(gCalls, (std::vector<int>{3}));
    NLangMgr::DestroyInstance();
    delete c;  // after the manager is gone: nothing to leave, no crash
}

TEST(NLangMgr, NothingToNotifyAndStrangersAreNotRemoved) {
    gCalls.clear();
    NLangMgr::GetInstance()->NotifyLanguageChanged();  // no objects: nothing happens
    EXPECT_TRUE(gCalls.empty());
    Text a(1);
    Text b(2);
    // The address is no NLangSens at all, so it can only be compared, not called.
    NLangMgr::GetInstance()->RemoveLangSens(reinterpret_cast<NLangSens*>(&gCalls));  // never registered
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    EXPECT_EQ(gCalls, (std::vector<int>{1, 2}));
}

TEST(NLangMgr, AnObjectThatDestroysItselfDoesNotMakeTheNextOneMissTheChange) {
    gCalls.clear();
    Text* a = new Text(1);
    Text* b = new Text(2);
    Text* c = new Text(3);
    b->selfDestruct = true;
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    EXPECT_EQ(gCalls, (std::vector<int>{1, 2, 3}));
    gCalls.clear();
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    EXPECT_EQ(gCalls, (std::vector<int>{1, 3}));
    delete a;
    delete c;
    NLangMgr::DestroyInstance();
}

}  // namespace
