// The game's answer to a conversation's audio cues: its dialog jingle on the music stream ends with the
// cues that close a stretch of text, and no other cue touches the music.

#include <gtest/gtest.h>

#include "NDialogHooks.h"
#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"
#include "QuenorGameFixture.h"

namespace {

using QuenorGameDialogAudioTest = QuenorGameTest;

TEST_F(QuenorGameDialogAudioTest, TheDialogJingleStopsWhenTheTextIsWholeOrThePlayerBacksOutAndAtNoOtherCue) {
    NHashedString const jingle("DialogText");
    NHashedString const theme("TitleThemeTune");
    struct Case {
        int cue;
        bool stops;
    };
    Case const cases[] = {
        {kDialogCueStarted, false},      {kDialogCueBack, true},           {kDialogCueAdvanced, false},
        {kDialogCueSelectionUp, false},  {kDialogCueSelectionDown, false}, {kDialogCueRevealFrame, false},
        {kDialogCueRevealed, true},
    };
    for (Case const& c : cases) {
        NStreamingAudio_NMS music(nullptr);
        NM2Tune tune;
        music.PlayTune(tune, jingle, NStreamingAudio_NMS::kKindSound);
        music.PlayTune(tune, theme, NStreamingAudio_NMS::kKindMusic);
        game->MultiSynthStream = &music;
        game->PlayDialogAudio(c.cue);
        EXPECT_EQ(music.IsTunePlaying(jingle), !c.stops) << "cue " << c.cue;
        EXPECT_TRUE(music.IsTunePlaying(theme)) << "cue " << c.cue;
        game->MultiSynthStream = nullptr;
    }
    // Without the music stream (before the scene, after its tear-down) a cue is simply heard by nobody.
    game->PlayDialogAudio(kDialogCueRevealed);
    game->PlayDialogAudio(kDialogCueBack);
}

}  // namespace
