/*
 * Fills in the campaign's four maps, one per theme, with palettes, music, narrators, and bosses
 * and minibosses together with the regions they appear in. GenerateCampaignMaps loads the themes
 * in turn into the same World, draws what concerns one map alone, and keeps each theme's
 * candidates in a ThemeChoices. Bosses come last, since their names are shared out across the maps
 * and need all four lists. The random choices use one generator, so changing the order of the
 * draws changes the campaign made from a seed.
 */
#include "CampaignThemes.h"

#include "LayoutRegion.h"
#include "NDefMgr.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NUtilMap.h"
#include "SubpaletteLookup.h"
#include "World.h"

namespace {

// This order is the order of the maps. The index into it also addresses the theme choices, the
// maps and the assigned bosses.
char const* const kThemes[CampaignThemes::kThemeCount] = {"City", "Wilderness", "Catacombs", "Hive"};

// The order must match kPaletteSetNames and the targets in DrawPalettes, which are indexed by
// these values.
enum PaletteSet { kMainPalette, kShopPalette, kInnPalette, kVanguardPalette, kSeekerPalette, kChallengePalette, kPaletteSets };
char const* const kPaletteSetNames[kPaletteSets] = {"Main", "Shop", "Inn", "Vanguard", "Seeker", "Challenge"};
// The order must match kMusicSetNames and the targets in DrawMusic.
enum MusicSet { kMainMusic, kShopMusic, kChallengeMusic, kBossMusic, kMusicSets };
char const* const kMusicSetNames[kMusicSets] = {"Main", "Shop", "Challenge", "Boss"};
enum Stage { kIntro, kMiddle, kOutro, kStages };
char const* const kStageNames[kStages] = {"Intro", "Middle", "Outro"};

struct ThemeNames {
    NHashedString set{"Set"}, name{"Name"}, palette{"Palette"}, fore{"Fore"}, back{"Back"}, music{"Music"};
    NHashedString ignore{"Ignore"}, bossRoom{"BossRoom"}, minibossRoom{"MinibossRoom"}, boss{"Boss"}, cond{"Cond"};
    NHashedString narrative{"Narrative"}, use{"Use"}, narrator{"Narrator"};
};

ThemeNames const& CampaignThemeNames() {
    static ThemeNames const names;
    return names;
}

// Names (each once, in first-seen order) with the region indices where each may appear.
struct NamedRegions {
    NUtilVector<NHashedString> names;
    NUtilMap<NUtilVector<int>, NHashedString> regions;

    // The region is added even when the name is known, so a name always has at least one region,
    // and a region that lists a name twice is twice as likely to be drawn for it.
    void Add(NHashedString const& name, int region) {
        if (!names.contains(name)) names.push(name);
        regions[name].push(region);
    }
};

// What one theme offers, gathered while its map is loaded and used again after the World has moved
// on to other themes.
struct ThemeChoices {
    NamedRegions bosses;
    NamedRegions minibosses;
    NUtilMap<bool, NHashedString> minibossCond;  // the last value read wins
    NamedRegions narrators[kStages];
    NUtilVector<MapRegion> regions;  // the theme map's regions, kept after the next theme replaces them
};

void LogEmptyChoice(char const* what, char const* theme) {
    LogLine(FormatString("Level generator: no %s to choose from for the theme \"%s\"; the default is kept.", what, theme));
}

// An index drawn from count choices, or -1 (nothing drawn) when there are none.
int DrawIndex(uint32_t count, NMersenne& generator) { return count == 0 ? -1 : generator.RandomInt(static_cast<int>(count), 0); }

// The size is half the room bounds: minX 4 and maxX 10 give a width of 3. An index outside the
// list returns the default size.
RoomSize AreaSize(NUtilVector<MapRegion> const& regions, int index) {
    RoomSize size;
    if (index < 0 || static_cast<uint32_t>(index) >= regions.count) return size;
    RoomRect const& bounds = regions[static_cast<uint32_t>(index)].bounds;
    size.width = (bounds.maxX - bounds.minX) / 2;
    size.height = (bounds.maxY - bounds.minY) / 2;
    return size;
}

NString DefinitionName(NHashedString const& name) { return NString(name) + ".ndd"; }

// The property node of a listed region, or null when the list names no region of the map.
NDefFileNode const* RegionProperties(World const& world, int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= world.fileRegions.count) return nullptr;
    return &world.fileRegions[static_cast<uint32_t>(index)].properties;
}

// Sets sharing a name add to the same list, and sets with an unknown name are passed over. A
// palette lacking either its fore or back key is skipped, so both halves of a listed pair have
// been looked up.
void ReadPaletteChoices(NUtilVector<PalettePair> (&choices)[kPaletteSets]) {
    ThemeNames const& n = CampaignThemeNames();
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(NHashedString("OpList_Palettes.ndd"));
    for (NDefFileNodeIter set(root, n.set); set.IsValid(); set.Next()) {
        if (!set.Get()->keys.contains(n.name)) continue;
        NHashedString const setName = set.Get()->GetKeyValue(n.name).ToHashedString();
        for (int s = 0; s < kPaletteSets; ++s) {
            if (setName != NHashedString(kPaletteSetNames[s])) continue;
            for (NDefFileNodeIter it(set.Get(), n.palette); it.IsValid(); it.Next()) {
                NDefFileNode const& palette = *it.Get();
                if (!palette.keys.contains(n.fore) || !palette.keys.contains(n.back)) continue;
                PalettePair pair;
                pair.fore = FindSubpaletteIndex(palette.GetKeyValue(n.fore));
                pair.back = FindSubpaletteIndex(palette.GetKeyValue(n.back));
                choices[s].push(pair);
            }
        }
    }
}

// Works like ReadPaletteChoices, but keeps the tune names as text.
void ReadMusicChoices(NUtilVector<NString> (&choices)[kMusicSets]) {
    ThemeNames const& n = CampaignThemeNames();
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(NHashedString("OpList_Music.ndd"));
    for (NDefFileNodeIter set(root, n.set); set.IsValid(); set.Next()) {
        if (!set.Get()->keys.contains(n.name)) continue;
        NHashedString const setName = set.Get()->GetKeyValue(n.name).ToHashedString();
        for (int s = 0; s < kMusicSets; ++s) {
            if (setName != NHashedString(kMusicSetNames[s])) continue;
            for (NDefFileNodeIter it(set.Get(), n.music); it.IsValid(); it.Next()) {
                if (it.Get()->keys.contains(n.name)) choices[s].push(it.Get()->GetKeyValue(n.name));
            }
        }
    }
}

// The lists are left as they are, so several maps may draw the same palette, unlike tunes.
void DrawPalettes(CampaignMap& map, NUtilVector<PalettePair> (&choices)[kPaletteSets], NMersenne& generator, char const* theme) {
    PalettePair* const targets[kPaletteSets] = {&map.mainPalette, &map.shopPalette, &map.innPalette, &map.vanguardPalette, &map.seekerPalette, &map.challengePalette};
    for (int s = 0; s < kPaletteSets; ++s) {
        int const i = DrawIndex(choices[s].count, generator);
        if (i < 0) {
            // The formatted text is a temporary that lives until this call returns, so its pointer
            // must not be kept.
            LogEmptyChoice(FormatString("\"%s\" palette", kPaletteSetNames[s]).text, theme);
            continue;
        }
        *targets[s] = choices[s][static_cast<uint32_t>(i)];
    }
}

void DrawMusic(CampaignMap& map, NUtilVector<NString> (&choices)[kMusicSets], NMersenne& generator, char const* theme) {
    NString* const targets[kMusicSets] = {&map.musicName, &map.shopMusic, &map.challengeMusic, &map.bossMusic};
    int drawn[kMusicSets];
    for (int s = 0; s < kMusicSets; ++s) {
        drawn[s] = DrawIndex(choices[s].count, generator);
        if (drawn[s] < 0) {
            LogEmptyChoice(FormatString("\"%s\" tune left", kMusicSetNames[s]).text, theme);
            continue;
        }
        *targets[s] = choices[s][static_cast<uint32_t>(drawn[s])];
    }
    // Copied after the loop, so the final boss gets the boss tune just drawn, or the default when
    // there was none.
    map.finalBossMusic = map.bossMusic;
    // No tune plays on two maps.
    for (int s = 0; s < kMusicSets; ++s) {
        // Erasing waits until the tune has been copied into the map. A list with fewer tunes than
        // there are maps runs out, and the later maps keep their default.
        if (drawn[s] >= 0) choices[s].erase(static_cast<uint32_t>(drawn[s]), 1);
    }
}

// Collects the boss, miniboss and narrator names that the loaded map's regions offer. A name
// without a region is never recorded, which later draws rely on.
void RecordRegions(World const& world, int current, ThemeChoices& theme) {
    ThemeNames const& n = CampaignThemeNames();
    // A region with an Ignore child is left out unless it is the one being targeted, so a region
    // can be tried out while it is still excluded from normal generation. GetChildByName returns a
    // dummy node when there is no such child.
    auto const usable = [&](int index) {
        NDefFileNode const* const properties = RegionProperties(world, index);
        return properties != nullptr && (properties->GetChildByName(n.ignore)->dummy || index == current);
    };
    for (uint32_t i = 0; i < world.bossRoomRegions.count; ++i) {
        int const index = world.bossRoomRegions[i];
        if (!usable(index)) continue;
        NDefFileNode const* const room = RegionProperties(world, index)->GetChildByName(n.bossRoom);
        for (NDefFileNodeIter it(room, n.boss); it.IsValid(); it.Next()) {
            if (it.Get()->keys.contains(n.name)) theme.bosses.Add(it.Get()->GetKeyValue(n.name).ToHashedString(), index);
        }
    }
    for (uint32_t i = 0; i < world.miniBossRoomRegions.count; ++i) {
        int const index = world.miniBossRoomRegions[i];
        if (!usable(index)) continue;
        NDefFileNode const* const room = RegionProperties(world, index)->GetChildByName(n.minibossRoom);
        for (NDefFileNodeIter it(room, n.boss); it.IsValid(); it.Next()) {
            if (!it.Get()->keys.contains(n.name)) continue;
            NHashedString const name = it.Get()->GetKeyValue(n.name).ToHashedString();
            theme.minibosses.Add(name, index);
            // A missing Cond key counts as false, so the miniboss is unconditional.
            theme.minibossCond[name] = it.Get()->keys.contains(n.cond) && it.Get()->GetKeyValue(n.cond).ToBool();
        }
    }
    for (uint32_t i = 0; i < world.narrativeRegions.count; ++i) {
        int const index = world.narrativeRegions[i];
        if (!usable(index)) continue;
        NDefFileNode const* const narrative = RegionProperties(world, index)->GetChildByName(n.narrative);
        // Use decides whether the region serves the intro, middle or outro, ignoring case; with
        // another value its narrators are not recorded.
        NString const& use = narrative->GetKeyValue(n.use);
        for (int stage = 0; stage < kStages; ++stage) {
            if (!use.EqualsNoCase(kStageNames[stage])) continue;
            for (NDefFileNodeIter it(narrative, n.narrator); it.IsValid(); it.Next()) {
                if (it.Get()->keys.contains(n.name)) theme.narrators[stage].Add(it.Get()->GetKeyValue(n.name).ToHashedString(), index);
            }
        }
    }
}

void DrawNarrators(CampaignMap& map, ThemeChoices const& theme, NMersenne& generator, char const* themeName) {
    bool* const has[kStages] = {&map.hasIntroArea, &map.hasMiddleArea, &map.hasOutroArea};
    int32_t* const regions[kStages] = {&map.introRegion, &map.middleRegion, &map.outroRegion};
    NString* const narrators[kStages] = {&map.introNarrator, &map.middleNarrator, &map.outroNarrator};
    RoomSize* const sizes[kStages] = {&map.introAreaSize, &map.middleAreaSize, &map.outroAreaSize};
    NHashedString const* names[kStages];
    // The three names are drawn before any region, which fixes the order of random draws. A stage
    // without narrators yields null.
    for (int stage = 0; stage < kStages; ++stage) names[stage] = PickRandomElement(theme.narrators[stage].names, &generator);
    for (int stage = 0; stage < kStages; ++stage) {
        if (names[stage] == nullptr) {
            // Without a narrator the area is left out and the region chain puts a plain connector there.
            *has[stage] = false;
            LogEmptyChoice(FormatString("\"%s\" narrator", kStageNames[stage]).text, themeName);
            continue;
        }
        // The name came from the same NamedRegions, where Add stored at least one region with it,
        // so the result can be dereferenced.
        int const* const region = PickRandomElement(theme.narrators[stage].regions[*names[stage]], &generator);
        *regions[stage] = *region;
        *narrators[stage] = DefinitionName(*names[stage]);
        *sizes[stage] = AreaSize(theme.regions, *region);
    }
}

// One round of the boss assignment; false as soon as a theme has no name left.
bool AssignBosses(ThemeChoices const (&themes)[CampaignThemes::kThemeCount], NMersenne& generator, NUtilVector<NHashedString>& bosses,
                  NUtilVector<NHashedString>& minibosses) {
    // Starts from empty lists, because a failed round leaves its partial choices behind.
    bosses.free();
    minibosses.free();
    for (int t = 0; t < CampaignThemes::kThemeCount; ++t) {
        NUtilVector<NHashedString> minis;
        for (uint32_t i = 0; i < themes[t].minibosses.names.count; ++i) {
            NHashedString const& name = themes[t].minibosses.names[i];
            if (minibosses.contains(name)) continue;
            // A conditional miniboss must already be the boss of an earlier map. The first map can
            // therefore never have one, as no boss has been chosen yet.
            if (themes[t].minibossCond[name] && !bosses.contains(name)) continue;
            minis.push(name);
        }
        NHashedString const* const mini = PickRandomElement(minis, &generator);
        if (mini == nullptr) return false;
        minibosses.push(*mini);
        NUtilVector<NHashedString> bigs;
        for (uint32_t i = 0; i < themes[t].bosses.names.count; ++i) {
            NHashedString const& name = themes[t].bosses.names[i];
            if (!bosses.contains(name) && !minibosses.contains(name)) bigs.push(name);
        }
        NHashedString const* const big = PickRandomElement(bigs, &generator);
        if (big == nullptr) return false;
        bosses.push(*big);
    }
    return true;
}

}  // namespace

// Returns null for an index outside the four themes.
char const* CampaignThemes::ThemeName(int theme) { return theme >= 0 && theme < kThemeCount ? kThemes[theme] : nullptr; }

// Returns false when a theme failed to load or no boss assignment was found. In the first case
// generation still runs on, so the maps may be complete despite the result; in the second they
// lack their bosses and minibosses.
bool GenerateCampaignMaps(World& world, NUtilVector<CampaignMap>& maps, GenerationTarget const* target, NMersenne& generator, CampaignLoader load) {
    maps.free();
    bool sound = true;
    NUtilVector<PalettePair> palettes[kPaletteSets];
    ReadPaletteChoices(palettes);
    NUtilVector<NString> music[kMusicSets];
    ReadMusicChoices(music);
    ThemeChoices themes[CampaignThemes::kThemeCount];
    for (int t = 0; t < CampaignThemes::kThemeCount; ++t) {
        char const* const themeName = kThemes[t];
        // Clears the previous theme first, so its regions do not mix with those loaded next.
        world.ClearMap();
        if (load == nullptr || !load(world, NHashedString(themeName))) {
            LogLine(FormatString("Level generator: the theme \"%s\" could not be loaded.", themeName));
            sound = false;
        }
        CampaignMap map;
        map.campaignName = NHashedString(themeName);
        // The last theme leads back to the first, so Hive is followed by City; the final flag
        // marks where the campaign ends.
        map.nextCampaignName = NHashedString(kThemes[(t + 1) % CampaignThemes::kThemeCount]);
        map.final = t == CampaignThemes::kThemeCount - 1;
        // Assumes that all three areas exist; DrawNarrators clears the flag of a stage without a
        // narrator.
        map.hasIntroArea = map.hasMiddleArea = map.hasOutroArea = true;
        DrawPalettes(map, palettes, generator, themeName);
        DrawMusic(map, music, generator, themeName);
        // Stays -1 for maps other than the target's. No listed region has that index, so ignored
        // regions remain excluded there.
        int current = -1;
        if (target != nullptr && target->mapName == NHashedString(themeName)) FindRegionIndexAt(world, target->chunkX, target->chunkY, current);
        // Copied because the next pass clears the World, while area sizes are still needed after
        // the loop.
        themes[t].regions = world.fileRegions;
        RecordRegions(world, current, themes[t]);
        DrawNarrators(map, themes[t], generator, themeName);
        maps.push(map);
    }
    NUtilVector<NHashedString> bosses, minibosses;
    bool assigned = false;
    // A new round continues with the generator where the last one stopped, so it draws other names
    // instead of repeating the same dead end.
    for (int round = 0; round < CampaignThemes::kMaxAssignmentRounds && !assigned; ++round) assigned = AssignBosses(themes, generator, bosses, minibosses);
    if (!assigned) {
        LogLine(FormatString("Level generator: no boss and miniboss assignment found in %d rounds; the themes' boss lists cannot give four maps their bosses.",
                             CampaignThemes::kMaxAssignmentRounds));
        return false;
    }
    // Entry t of both lists belongs to theme t, since a successful round adds exactly one boss and
    // one miniboss per theme.
    for (int t = 0; t < CampaignThemes::kThemeCount; ++t) {
        CampaignMap& map = maps[static_cast<uint32_t>(t)];
        NHashedString const& boss = bosses[static_cast<uint32_t>(t)];
        NHashedString const& miniboss = minibosses[static_cast<uint32_t>(t)];
        // The name was taken from this theme's own list, so it has a region and the pointer is not
        // null.
        map.bossRegion = *PickRandomElement(themes[t].bosses.regions[boss], &generator);
        map.minibossRegion = *PickRandomElement(themes[t].minibosses.regions[miniboss], &generator);
        map.bossTemplate = DefinitionName(boss);
        map.minibossTemplate = DefinitionName(miniboss);
        // Uses the saved regions, as the World now holds the last theme loaded and the index would
        // point into the wrong map.
        map.bossAreaSize = AreaSize(themes[t].regions, map.bossRegion);
        map.minibossAreaSize = AreaSize(themes[t].regions, map.minibossRegion);
    }
    return sound;
}
