#include "NAudioMgr.h"

#include <gtest/gtest.h>

#include "NSoundGroup.h"

namespace {

TEST(AudioMgrTest, SoundGroupsAreCreatedAtFullVolumeAndFoundByName) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    EXPECT_EQ(audio->FindSoundGroup("__VORK_AudioGroup_SFX"), nullptr);
    NSoundGroup* const sfx = audio->CreateSoundGroup("__VORK_AudioGroup_SFX");
    EXPECT_EQ(sfx->volume, 1.0f);
    EXPECT_EQ(audio->FindSoundGroup("__vork_audiogroup_sfx"), sfx);  // names ignore case
    sfx->SetVolume(0.25f);
    // A second group of the name replaces the first (the first is freed, not leaked).
    NSoundGroup* const again = audio->CreateSoundGroup("__VORK_AudioGroup_SFX");
    EXPECT_EQ(audio->FindSoundGroup("__VORK_AudioGroup_SFX"), again);
    EXPECT_EQ(again->volume, 1.0f);
    EXPECT_EQ(audio->soundGroups.count, 1u);
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::GetInstance()->soundGroups.count, 0u);
    NAudioMgr::DestroyInstance();
}

}  // namespace
