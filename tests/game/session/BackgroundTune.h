#pragma once
// Which tune the background music plays, as a listener would name it: the tune playing on the game's
// multi-synth stream under the background music's name, matched row for row against the lands' shipped
// tunes read from the packages (the stream keeps a tune's rows, not the file it came from).

#include <string>
#include <vector>

#include "BGMusicComponent.h"
#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"
#include "QuenorGame.h"

namespace background_tune {

// The lands' themes and the sets each wrote one tune for ("Tunes/<Theme>_<Set>.nm2").
inline char const* const kThemes[] = {"City", "Wilderness", "Catacombs", "Hive"};
inline char const* const kSets[] = {"Main", "Shop", "Challenge", "Boss"};

// Whether two tunes hold the same rows, voice for voice.
inline bool SameRows(NUtilVector<NM2Datum> const& a, NUtilVector<NM2Datum> const& b) {
    if (a.count != b.count) return false;
    for (uint32_t r = 0; r < a.count; ++r) {
        for (int v = 0; v < 4; ++v) {
            NM2Voice const& x = a[r].voices[v];
            NM2Voice const& y = b[r].voices[v];
            if (x.phaseStep != y.phaseStep || x.level != y.level || x.duty != y.duty || x.noiseMode != y.noiseMode) return false;
        }
    }
    return true;
}

// The shipped tune file whose rows the background music plays; "" when it plays nothing (no such tune on
// the stream, or one that has finished), "?" for rows of no land's tune.
inline std::string Playing(QuenorGame& game) {
    NStreamingAudio_NMS* const stream = dynamic_cast<NStreamingAudio_NMS*>(game.MultiSynthStream);
    if (stream == nullptr) return "";
    NUtilVector<NM2Tune_Playing> tunes;
    stream->GetPlayingTunes(tunes);
    NM2Tune_Playing const* music = nullptr;
    for (uint32_t i = 0; i < tunes.count; ++i) {
        if (tunes[i].name == BGMusicComponent::TuneName() && !tunes[i].finished) music = &tunes[i];
    }
    if (music == nullptr) return "";
    for (char const* theme : kThemes) {
        for (char const* set : kSets) {
            std::string const file = std::string("Tunes/") + theme + "_" + set + ".nm2";
            NM2Tune const shipped(file.c_str());
            if (shipped.rows.count > 0 && SameRows(shipped.rows, music->rows)) return file;
        }
    }
    return "?";
}

// The names of the tunes on the game's multi-synth stream that play until they are stopped (they loop), in
// the order they began: the music of a place or a screen, which nothing ends but a stop. Jingles that play
// once and the stream's own unnamed silence are left out.
inline std::vector<std::string> Lasting(QuenorGame& game) {
    std::vector<std::string> names;
    NStreamingAudio_NMS* const stream = dynamic_cast<NStreamingAudio_NMS*>(game.MultiSynthStream);
    if (stream == nullptr) return names;
    NUtilVector<NM2Tune_Playing> tunes;
    stream->GetPlayingTunes(tunes);
    for (uint32_t i = 0; i < tunes.count; ++i) {
        char const* const name = tunes[i].name == NHashedString() ? nullptr : tunes[i].name.GetString();
        if (name != nullptr && tunes[i].loop && !tunes[i].finished) names.push_back(name);
    }
    return names;
}

// The file of the main tune the map of that index drew, as the generator named it.
inline std::string MainTuneOf(QuenorGame const& game, uint32_t map) {
    if (map >= game.world.maps.count || game.world.maps[map].musicName.text == nullptr) return "(no map)";
    return std::string(game.world.maps[map].musicName.text) + ".nm2";
}

}  // namespace background_tune
