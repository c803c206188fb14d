// The saved states and input recordings the game's packages ship (the title's demonstrations), restored
// the way the game restores them, against today's data: every name they hold must still find what it
// names, and the hero they bring must wear his own colours. A save recorded before a definition changed
// restores without a word and shows the change only to a player's eye (a hero drawn in the sprite's
// placeholder greys); these tests make such a save fail the build instead, so it is recorded again
// (scripts/record-attract).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "DynEntRecComponent.h"
#include "FontWatchedGame.h"
#include "NAnimComponent.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NMenuMgr.h"
#include "NSerialDataPackage.h"
#include "NSerialFileReader.h"
#include "NSpriteComponent.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "NSubpalette.h"
#include "NSubroutineMgr.h"
#include "QuenorGameRunFixture.h"
#include "QuenorTitleScreenMenu.h"
#include "WorldComponent.h"

namespace {

// The hero's own sub-palette, named by every playable definition.
constexpr char kHeroSubpalette[] = "Hero";
// The wait for a hurt flash to end, in passes and sixtieths of a second of the program's clock (see
// LoopBudget.h): well over the hero's stun time.
constexpr int kFlashPasses = 600;

AttractMode* Attract() { return dynamic_cast<AttractMode*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(AttractMode::kName))); }

bool KnownSubpalette(NHashedString const& name) { return name != gNullHashedString && name != gEmptyHashedString && g_SubpaletteTable.find(name) != nullptr; }
bool NoName(NHashedString const& name) { return name == gNullHashedString || name == gEmptyHashedString; }

// The sub-palette the entity's definitions give its sprite (the first "Sprite" block that names one, its own
// definition files before their templates), or the empty name.
NHashedString DefinedSubpalette(NEntity const& entity) {
    static NHashedString const kSprite("Sprite");
    static NHashedString const kSubpalette("Subpalette");
    NUtilVector<NHashedString> files;
    for (uint32_t i = 0; i < entity.defFiles.count; ++i) files.push(entity.defFiles[i]);
    for (uint32_t i = 0; i < entity.templateDefFiles.count; ++i) files.push(entity.templateDefFiles[i]);
    for (uint32_t i = 0; i < files.count; ++i) {
        NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(files[i]);
        if (root == nullptr || root->dummy != 0) continue;
        NDefFileNode const* const sprite = root->GetChildByName(kSprite);
        if (sprite != nullptr && sprite->dummy == 0 && sprite->keys.contains(kSubpalette)) return NHashedString(sprite->GetKeyValue(kSubpalette).text);
    }
    return gEmptyHashedString;
}

// The definition file is in today's data.
bool Defined(NHashedString const& file) {
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(file);
    return root != nullptr && root->dummy == 0;
}

// One entity a saved state keeps for a room, as the save holds it: the room's map and place, the GUID and
// the files it is built from when its room is entered.
struct SavedRecord {
    std::string map;
    int x = 0, y = 0;
    uint32_t guid = 0;
    std::vector<NHashedString> files;
};

// The packages of a save file's default data set, by GUID.
class SavedPackages : public NSerialFileSink {
public:
    NUtilMap<NSerialDataPackage, unsigned int> packages;
    void OnHeader(NSerialFileHeader const&) override { packages.clear(); }
    void OnPackage(NHashedString const& setName, unsigned int guid, NSerialDataPackage& package) override {
        if (setName == NHashedString()) packages[guid].Swap(package);
    }
};

// Every room record of the shipped saved state (the file itself, read apart from the store): those of the
// room the demonstration enters too, which the restore hands over to be built before a test can look at
// the live table. Only records whose entity has saved state of its own count, as only those are restored.
std::vector<SavedRecord> RecordsInTheSave(std::string const& state, std::string& why) {
    std::vector<SavedRecord> found;
    char* buffer = nullptr;
    int size = 0;
    std::string const path = state + ".nsd";
    if (!NStreamMgr::GetInstance()->ReadFile(path.c_str(), &buffer, &size, NStreamMgr::kLookInSources, false)) {
        why = "cannot be read";
        return found;
    }
    SavedPackages sink;
    NString reason;
    bool const read = NSerialFileReader::Read(reinterpret_cast<uint8_t const*>(buffer), size > 0 ? static_cast<size_t>(size) : 0, sink, &reason);
    delete[] buffer;
    if (!read) {
        why = std::string("is damaged: ") + reason.text;
        return found;
    }
    NHashedString const dynEntRec("DynEntRec"), campaign("Campaign"), map("Map"), room("Room"), dynEnt("DynEnt"), defFile("DefFile"), name("Name"), x("X"),
        y("Y"), guid("GUID");
    for (NUtilMapIter<NSerialDataPackage, unsigned int> package(sink.packages); package.valid(); package.next()) {
        for (NDefFileNodeIter table(&package.node->value, dynEntRec); table.IsValid(); table.Next())
            for (NDefFileNodeIter c(table.Get(), campaign); c.IsValid(); c.Next())
                for (NDefFileNodeIter m(c.Get(), map); m.IsValid(); m.Next())
                    for (NDefFileNodeIter r(m.Get(), room); r.IsValid(); r.Next())
                        for (NDefFileNodeIter e(r.Get(), dynEnt); e.IsValid(); e.Next()) {
                            SavedRecord record;
                            record.map = m.Get()->GetKeyValue(name).text;
                            record.x = r.Get()->GetKeyValue(x).ToInt();
                            record.y = r.Get()->GetKeyValue(y).ToInt();
                            record.guid = e.Get()->GetKeyValue(guid).ToHexUInt();
                            if (sink.packages.find(record.guid) == nullptr) continue;
                            for (NDefFileNodeIter f(e.Get(), defFile); f.IsValid(); f.Next()) record.files.push_back(f.Get()->GetKeyValue(defFile).ToHashedString(false));
                            found.push_back(record);
                        }
    }
    return found;
}

std::string Describe(NEntity& entity) {
    std::string name = entity.defFiles.count > 0 ? entity.defFiles[0].GetString() : "an entity";
    return "\"" + name + "\"";
}

class ShippedSaves : public QuenorGameRunTest {
protected:
    void StartGame() {
        ASSERT_NO_FATAL_FAILURE(Start(std::string("DoLogging: false\r\n") + test_support::kSmallWindowVideo, new FontWatchedGame()));
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        QuenorTitleScreenMenu::FillAttractRecordingList();
    }

    // The shipped files of one kind by base name: every file the packages hold under the pattern (".nsd"
    // saved states, ".nir" recordings).
    static std::vector<std::string> Shipped(char const* pattern) {
        NUtilVector<NString> files;
        NStreamMgr::GetInstance()->ListFiles(files, pattern, true);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < files.count; ++i) {
            std::string name = files[i].text;
            names.push_back(name.substr(0, name.size() - 4));
        }
        return names;
    }

    // The recording plays only controls today's program has.
    static void ExpectKnownControls(NInputRecorder const& recorder) {
        EXPECT_FALSE(recorder.loadFailed);
        EXPECT_GT(recorder.events.count, 0u) << "the recording is empty or missing";
        for (uint32_t e = 0; e < recorder.events.count; ++e)
            ASSERT_LT(static_cast<uint32_t>(recorder.events[e].channel), recorder.channels.count) << "event " << e << " plays a control today's program lacks";
    }

    // The demonstration started as the title starts it, up to the end of the playback's wait before its
    // first step (the room's waiting instances then built).
    void StartDemonstration(std::string const& name) {
        NSubroutineMgr::GetInstance()->AddSubroutine(new AttractMode(NString(name.c_str())), NHashedString(AttractMode::kName), 0);
        ASSERT_NE(Attract(), nullptr) << name;
        ASSERT_TRUE(RunUntil([] { return Attract() == nullptr || !Attract()->starting; }, 300)) << name << ": the playback's wait never ended";
        ASSERT_NE(Attract(), nullptr) << name << " ended before it began";
        ASSERT_NE(game->PlayerEntity, nullptr) << name << ": the saved state brought no hero";
    }

    void EndDemonstration() {
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->RunPass();
    }

    // The hero's sprite draws in the colours of his own sub-palette.
    static void ExpectHeroColours(NEntity* hero, char const* when) {
        NSpriteComponent* const sprite = hero->GetComponent<NSpriteComponent>();
        ASSERT_NE(sprite, nullptr);
        auto const* const own = g_SubpaletteTable.find(NHashedString(kHeroSubpalette));
        ASSERT_NE(own, nullptr) << "today's data has no \"" << kHeroSubpalette << "\" sub-palette";
        EXPECT_STREQ(sprite->subpaletteName.GetString(), kHeroSubpalette) << when;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sprite->colorKeys[i], own->value.colors[i]) << when << ": colour " << i << " of the hero's sprite (the placeholders are "
                                                                 << NSubpalette::kPlaceholderWhite << ", " << NSubpalette::kPlaceholderLightGrey << ", "
                                                                 << NSubpalette::kPlaceholderDarkGrey << ")";
    }
};

// Every name a shipped save holds, and every control a shipped recording plays, finds what it names in
// today's data once the save is restored as the title restores it; the same of the recordings shipped
// without a save.
TEST_F(ShippedSaves, EveryNameAShippedSaveOrRecordingHoldsResolvesInTodaysData) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    std::vector<std::string> const states = Shipped("*.nsd");
    ASSERT_FALSE(states.empty()) << "the packages hold no saved state";
    for (uint32_t i = 0; i < QuenorTitleScreenMenu::AttractRecordings.count; ++i) {
        std::string const demo = QuenorTitleScreenMenu::AttractRecordings[i].text;
        EXPECT_NE(std::find(states.begin(), states.end(), demo), states.end()) << "the demonstration " << demo << " ships no saved state";
    }

    for (std::string const& state : states) {
        SCOPED_TRACE(state);
        ASSERT_NO_FATAL_FAILURE(StartDemonstration(state));

        ASSERT_NO_FATAL_FAILURE(ExpectKnownControls(*NInputRecorder::GetInstance()));

        NUtilVector<NEntity*> live;
        NEntityFactory::GetLiveEntities(live);
        int sprites = 0;
        for (uint32_t e = 0; e < live.count; ++e) {
            NEntity& entity = *live[e];
            if (NSpriteComponent* const sprite = entity.GetComponent<NSpriteComponent>(); sprite != nullptr && !sprite->noPalette) {
                ++sprites;
                // A saved name the table lacks leaves the sprite in whatever colours it had; a sprite its
                // definition gives a sub-palette and the save none draws in the placeholder greys.
                if (!NoName(sprite->subpaletteName)) EXPECT_TRUE(KnownSubpalette(sprite->subpaletteName)) << Describe(entity) << " sub-palette " << sprite->subpaletteName.GetString();
                if (!NoName(sprite->subpaletteOverrideName))
                    EXPECT_TRUE(KnownSubpalette(sprite->subpaletteOverrideName)) << Describe(entity) << " override " << sprite->subpaletteOverrideName.GetString();
                NHashedString const defined = DefinedSubpalette(entity);
                if (!NoName(defined)) EXPECT_FALSE(NoName(sprite->subpaletteName)) << Describe(entity) << " is defined with the sub-palette " << defined.GetString() << " but restored with none";
            }
            NAnimComponent* const anim = entity.GetComponent<NAnimComponent>();
            if (anim != nullptr && !NoName(anim->DefaultSeqName)) EXPECT_TRUE(anim->HasSequence(anim->DefaultSeqName)) << Describe(entity) << " default sequence " << anim->DefaultSeqName.GetString();
            NHealthComponent* const health = entity.GetComponent<NHealthComponent>();
            if (health != nullptr && anim != nullptr && !NoName(health->MyHurtAnim)) EXPECT_TRUE(anim->HasSequence(health->MyHurtAnim)) << Describe(entity) << " hurt sequence " << health->MyHurtAnim.GetString();
            // The entities the save keeps for rooms not yet entered are built from these files on entry.
            if (DynEntRecComponent* const records = entity.GetComponent<DynEntRecComponent>()) {
                for (NUtilMapIter<NUtilMap<DynEntRecComponent::Rooms, NHashedString>, NHashedString> campaign(records->records); campaign.valid(); campaign.next())
                    for (NUtilMapIter<DynEntRecComponent::Rooms, NHashedString> map(campaign.node->value); map.valid(); map.next())
                        for (NUtilMapIter<NUtilMap<DynEntRecComponent::Entries, int>, int> column(map.node->value); column.valid(); column.next())
                            for (NUtilMapIter<DynEntRecComponent::Entries, int> room(column.node->value); room.valid(); room.next())
                                for (uint32_t r = 0; r < room.node->value.count; ++r) {
                                    DynEntRecEntry const& recorded = room.node->value[r];
                                    for (uint32_t f = 0; f < recorded.defFiles.count; ++f)
                                        EXPECT_TRUE(Defined(recorded.defFiles[f]))
                                            << "a recorded entity's definition " << recorded.defFiles[f].GetString();
                                }
            }
        }
        EXPECT_GT(sprites, 0) << "the restored room shows nothing";
        // Every entity the save keeps for a room, those of the room it enters (built as it was restored, or
        // refused) as well as those of the rooms not yet entered, is built from files today's data holds.
        std::string unread;
        std::vector<SavedRecord> const saved = RecordsInTheSave(state, unread);
        EXPECT_TRUE(unread.empty()) << "the saved state " << unread;
        RoomRect const entered = game->world.currentRect;
        for (SavedRecord const& record : saved) {
            bool const handedOver = record.map == game->GetWorldComponent()->CurLoc.Map.GetString() && entered.Contains(record.x, record.y);
            for (NHashedString const& file : record.files)
                EXPECT_TRUE(Defined(file)) << "the saved entity " << std::hex << record.guid << std::dec << " of room (" << record.x << ", " << record.y << ") of "
                                           << record.map << (handedOver ? ", the room entered," : "") << " names the definition " << file.GetString();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectHeroColours(game->PlayerEntity, "restored"));
        ASSERT_NO_FATAL_FAILURE(EndDemonstration());
    }

    // The recordings that start from a new game rather than a saved state (the playthroughs) too.
    std::vector<std::string> const recordings = Shipped("*.nir");
    EXPECT_GT(recordings.size(), states.size()) << "no recording ships without a saved state";
    for (std::string const& recording : recordings) {
        if (std::find(states.begin(), states.end(), recording) != states.end()) continue;
        SCOPED_TRACE(recording);
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        EXPECT_TRUE(recorder->LoadFromResource(NString((recording + ".nir").c_str())));
        ASSERT_NO_FATAL_FAILURE(ExpectKnownControls(*recorder));
        recorder->Reset();
    }
}

// The hero of each demonstration wears his own colours from its first frame, flashes when hurt, and wears
// them again once the flash is over.
TEST_F(ShippedSaves, TheHeroOfEachDemonstrationWearsHisOwnColoursAndReturnsToThemAfterAHurtFlash) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_GT(QuenorTitleScreenMenu::AttractRecordings.count, 0u);
    for (uint32_t d = 0; d < QuenorTitleScreenMenu::AttractRecordings.count; ++d) {
        std::string const demo = QuenorTitleScreenMenu::AttractRecordings[d].text;
        SCOPED_TRACE(demo);
        ASSERT_NO_FATAL_FAILURE(StartDemonstration(demo));
        NEntity* const hero = game->PlayerEntity;
        ASSERT_NO_FATAL_FAILURE(ExpectHeroColours(hero, "restored"));
        NHealthComponent* const health = hero->GetComponent<NHealthComponent>();
        NSpriteComponent* const sprite = hero->GetComponent<NSpriteComponent>();
        ASSERT_TRUE(health != nullptr && sprite != nullptr);
        uint32_t const own = sprite->colorKeys[0];
        // The hurt state a blow puts him in: its colour cycle runs for his stun time.
        health->SetHurtState(NHealthComponent::kHurt);
        bool flashed = false;
        bool const ended = RunUntil(
            [&] {
                flashed = flashed || sprite->colorKeys[0] != own;
                return health->MyHurtState == NHealthComponent::kNotHurt;
            },
            kFlashPasses);
        EXPECT_TRUE(flashed) << "no flash";
        ASSERT_TRUE(ended) << "the flash never ended";
        ASSERT_NO_FATAL_FAILURE(ExpectHeroColours(hero, "after the flash"));
        ASSERT_NO_FATAL_FAILURE(EndDemonstration());
    }
}

}  // namespace
