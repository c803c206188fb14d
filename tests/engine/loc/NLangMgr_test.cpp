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
    }
    int id;
    Text* victim = nullptr;
};

TEST(NLangMgr, NotifiesLiveObjectsInOrderAndSurvivesRemovalDuringNotification) {
    gCalls.clear();
    Text* a = new Text(1);
    Text* b = new Text(2);
    Text* c = new Text(3);
    a->victim = b;
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    EXPECT_EQ(gCalls, (std::vector<int>{1, 3}));
    gCalls.clear();
    delete a;
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    EXPECT_EQ(gCalls, (std::vector<int>{3}));
    NLangMgr::DestroyInstance();
    delete c;  // after the manager is gone: nothing to leave, no crash
}

}  // namespace
