// The links through which the World reaches the game that holds it, and the tile rules the world's code
// asks of the game class.

#include "QuenorGame.h"

#include "Cam2DComponent.h"
#include "CampaignThemes.h"
#include "CrouchComponent.h"
#include "GameServices.h"
#include "GroupManager.h"
#include "HUDComponent.h"
#include "LevelGenerator.h"
#include "LootComponent.h"
#include "NCamera.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NRNGComponent.h"
#include "NStreamingAudio_NMS.h"
#include "NSubroutineMgr.h"
#include "PlayerBase.h"
#include "PlayerWorld.h"
#include "SessionCounters.h"
#include "SpriteMaterials.h"
#include "Staging_BossIntro.h"
#include "Staging_Common.h"
#include "TileRules.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

QuenorGame* WorldGame() { return dynamic_cast<QuenorGame*>(NCore::PeekInstance()); }

NEntity* WorldEntityLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->worldEntity : nullptr;
}

NEntity* DynWorldEntityLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->dynWorldEntity : nullptr;
}

NString FilePrefixLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->CampaignPrefix : NString();
}

// An alias the campaign set wins; a name that already is a definition file in the packages ("Subdued
// Sparkle.ndd") is that file, which the resolver would name a second time ("QK_Subdued Sparkle.ndd.ndd");
// otherwise the game's resolver names the file.
NString DefinitionNameLink(NString name) {
    if (name.length <= 0) return NString();
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const given(name.text);
    bool const named = defs->aliases.find(given) != nullptr;
    if (!named && name.Right(4).EqualsNoCase(".ndd") && defs->DefFileExists(given)) return name;
    return NString(defs->ResolveAlias(given));
}

void AddGameEntityLink(NEntity* entity) {
    QuenorGame* const game = WorldGame();
    if (game != nullptr && entity != nullptr) game->gameEntities.pushUniqueElement(entity);
}

bool IsPlayerLink(NEntity* entity) {
    QuenorGame* const game = WorldGame();
    return game != nullptr && entity != nullptr && entity == game->PlayerEntity;
}

NHandle PlayerEntityLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->GetPlayerEntity() : NHandle();
}

bool IsPlayBlockedLink() {
    QuenorGame* const game = WorldGame();
    PlayerBase* const player = game != nullptr ? Cast<PlayerBase>(game->GetPlayerEntity().GetObject()) : nullptr;
    return player != nullptr && player->IsPlayBlocked();
}

bool IsEventLockOnLink() {
    QuenorGame* const game = WorldGame();
    NEntity* const entity = game != nullptr ? game->worldEntity : nullptr;
    EventLockComponent* const lock = entity != nullptr ? entity->GetComponent<EventLockComponent>() : nullptr;
    return lock != nullptr && lock->IsLocked();
}

NUtilVector<NHandle>* StartPointsLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? &game->EntryCandidates : nullptr;
}

NStreamingAudio_NMS* MusicStreamLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? dynamic_cast<NStreamingAudio_NMS*>(game->MultiSynthStream) : nullptr;
}

NString ContentPathLink(NString const& name) {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->ResolveContentPath(name) : NString();
}

// A rider's say on a platform: the crouch state its controls write (down, up, or neither).
bool RiderIntentLink(NEntity* rider, int32_t* intent) {
    CrouchComponent* const crouch = rider != nullptr ? rider->GetComponent<CrouchComponent>() : nullptr;
    if (crouch == nullptr) return false;
    *intent = crouch->CrouchState == CrouchComponent::kCrouching ? -1 : (crouch->CrouchState == CrouchComponent::kLookingUp ? 1 : 0);
    return true;
}

bool RoomAreaLink(float bounds[4]) {
    QuenorGame* const game = WorldGame();
    if (game == nullptr) return false;
    for (int i = 0; i < 4; ++i) bounds[i] = game->world.viewBounds[i];
    return true;
}

World* GameWorldLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? &game->world : nullptr;
}

NCamera* MainCameraLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->GameCamera : nullptr;
}

bool StepViewEyeLink(NVec3& eye) {
    QuenorGame* const game = WorldGame();
    NEntity* const player = game != nullptr ? Cast<NEntity>(game->GetPlayerEntity().GetObject()) : nullptr;
    Cam2DComponent const* const camera = player != nullptr ? player->GetComponent<Cam2DComponent>() : nullptr;
    return camera != nullptr && camera->GetStepEye(eye);
}

// The scroll's start: the old room's picture moves to the spare meshes and the world travels to the
// room, building only its early entities until the scroll ends.
void BeginRoomScrollLink(RoomCoord target) {
    QuenorGame* const game = WorldGame();
    if (game == nullptr) return;
    game->SwapWorldLayerMeshes();
    WorldComponent* const place = game->GetWorldComponent();
    if (place == nullptr) return;
    place->NextLoc.RoomX = RoomCoordX(target);
    place->NextLoc.RoomY = RoomCoordY(target);
    TravelRequest request;
    request.bEarlyBuildOnly = true;
    place->CommitTravel(NString("Transition"), request);
}

void EndRoomScrollLink() {
    QuenorGame* const game = WorldGame();
    if (game == nullptr) return;
    game->HideSpareWorldLayerMeshes();
    game->SpawnPendingEntityInstances(false);
}

void LoadPrimaryRoomLink(NString map, RoomCoord room, NHashedString checkpoint, TravelRequest const& request) {
    if (QuenorGame* const game = WorldGame()) game->LoadPrimaryRoom(map, room, checkpoint, request);
}

void DestroyGameEntitiesLink() {
    if (QuenorGame* const game = WorldGame()) game->DestroyGameEntities(false);
}

void LoadRoomLink(int32_t x, int32_t y, bool earlyOnly) {
    if (QuenorGame* const game = WorldGame()) game->LoadRoom(x, y, earlyOnly);
}

void StartCampaignLink(NString campaign) {
    if (QuenorGame* const game = WorldGame()) game->StartCampaign(campaign);
}

bool LoadCampaignLink(NString map) {
    QuenorGame* const game = WorldGame();
    return game != nullptr && game->LoadCampaign(map);
}

// The generator loads each theme of the campaign as a map of the campaign. Only the game's own World
// can be loaded: the map loader fills the game's world.
bool LoadThemeLink(World& world, NHashedString theme) {
    QuenorGame* const game = WorldGame();
    if (game == nullptr || &world != &game->world) return false;
    return game->LoadCampaign(NString(theme));
}

// The travel's wish for a layout chunk, in the generator's terms, and its answer back.
GenerationTarget TargetOf(MapGenRequest const& request) {
    GenerationTarget target;
    target.chunkX = request.RoomX;
    target.chunkY = request.RoomY;
    target.mapName = request.MapName;
    target.attemptsLeft = request.AttemptsLeft;
    return target;
}

NEntity* NamedEntityLink(NString const& name);

// The persistent "Proc Gen Entity"'s stream "nondet", from which every map of the session is drawn.
NMersenne* ProcGenGenerator() {
    static NHashedString const nondet("nondet");
    NEntity* const entity = NamedEntityLink(NString("Proc Gen Entity"));
    NRNGComponent* const rng = entity != nullptr ? entity->GetComponent<NRNGComponent>() : nullptr;
    return rng != nullptr ? rng->GetGenerator(nondet) : nullptr;
}

bool GenerateCampaignMapsLink(MapGenRequest const* request) {
    QuenorGame* const game = WorldGame();
    NMersenne* const generator = ProcGenGenerator();
    if (game == nullptr || generator == nullptr) {
        LogWarning("The campaign's maps were not generated: no game or no generation entity with a random-number component.");
        return false;
    }
    // The campaign's maps follow from the session's seed alone: a save continued later draws the same ones.
    uint32_t const seed = game->GetFixedTimeSeed();
    if (request == nullptr && seed != 0) generator->Seed(seed);
    GenerationTarget const target = request != nullptr ? TargetOf(*request) : GenerationTarget();
    bool const generated = GenerateCampaignMaps(game->world, game->world.maps, request != nullptr ? &target : nullptr, *generator, &LoadThemeLink);
    if (!generated) game->NoteSessionBuildProblem(NString("the campaign's lands could not be drawn from their data"));
    // The first land's layout starts from here. Maps drawn for a requested chunk do not follow from the
    // seed alone, and their lands keep drawing on from the stream as it goes.
    game->LandStreamStarts.free();
    if (generated && request == nullptr) game->LandStreamStarts.push(*generator);
    return generated;
}

// The index of the map among the World's campaign maps, -1 for a map outside them.
int32_t CampaignMapIndex(World const& world, CampaignMap const& map) {
    for (uint32_t i = 0; i < world.maps.count; ++i) {
        if (&world.maps[i] == &map) return static_cast<int32_t>(i);
    }
    return -1;
}

// Lays out, in the game's World, each land before the given one whose layout's end is not known yet,
// each from where the land before it left the stream, as a new game that travels through them does, to
// learn where the given land starts; the World is left with the current map loaded again and no rooms.
// Reached only when a land is laid out before the lands ahead of it were in this session (a save continued
// by a fresh program, a reload, a start straight into a later land). False when one of them failed.
bool LayOutLandsBefore(QuenorGame& game, NMersenne& generator, uint32_t land) {
    World& world = game.world;
    NUtilVector<NMersenne>& starts = game.LandStreamStarts;
    NString const current(world.GetCurrentMap().campaignName);
    bool laid = true;
    while (laid && starts.count <= land) {
        CampaignMap& before = world.maps[starts.count - 1];
        world.ClearMap();
        game.LoadCampaign(NString(before.campaignName));
        generator = starts[starts.count - 1];
        laid = GenerateMapLayout(before, nullptr, nullptr);
        if (laid) starts.push(generator);
    }
    world.ClearMap();
    game.LoadCampaign(current);
    return laid;
}

// Puts the stream where the land's layout starts; false when no start is known (the stream goes on as it is).
bool RewindToLandStart(QuenorGame& game, CampaignMap const& map) {
    NMersenne* const generator = ProcGenGenerator();
    int32_t const index = CampaignMapIndex(game.world, map);
    if (generator == nullptr || index < 0 || game.LandStreamStarts.count == 0) return false;
    uint32_t const land = static_cast<uint32_t>(index);
    if (game.LandStreamStarts.count <= land && !LayOutLandsBefore(game, *generator, land)) return false;
    *generator = game.LandStreamStarts[land];
    return true;
}

bool GenerateMapLayoutLink(CampaignMap& map, MapGenRequest* request) {
    // A new session whose data was refused is abandoned: its layout is not drawn from what is left.
    QuenorGame* const game = WorldGame();
    if (game != nullptr && game->bSessionBuildActive && game->SessionBuildProblems.count > 0) return false;
    if (request == nullptr) {
        bool const rewound = game != nullptr && RewindToLandStart(*game, map);
        bool const laid = GenerateMapLayout(map, nullptr, nullptr);
        if (!laid && game != nullptr) game->NoteSessionBuildProblem(NString("the level generator could not lay out the land's rooms"));
        // Where a land's layout leaves the stream is where the next land's begins.
        NMersenne* const generator = ProcGenGenerator();
        if (rewound && laid && generator != nullptr && game->LandStreamStarts.count == static_cast<uint32_t>(CampaignMapIndex(game->world, map)) + 1) {
            game->LandStreamStarts.push(*generator);
        }
        return laid;
    }
    GenerationTarget target = TargetOf(*request);
    bool const generated = GenerateMapLayout(map, nullptr, &target);
    request->bSuccess = target.found;
    request->FoundRoomX = target.foundRoom.x;
    request->FoundRoomY = target.foundRoom.y;
    return generated;
}

// The load step's placement at the saved checkpoint (when it still resolves).
bool PlacePlayerAtLink(NHandle checkpoint) {
    QuenorGame* const game = WorldGame();
    PlayerBase* const player = game != nullptr ? Cast<PlayerBase>(game->PlayerEntity) : nullptr;
    if (player == nullptr) return false;
    if (checkpoint.GetObject() != nullptr) {
        NUtilVector<NHandle> candidates;
        candidates.push(checkpoint);
        PlayerBase::PlaceAtEntryPoint(player, candidates, NHashedString());
    }
    return true;
}

NString LocSourceLink(char const* file, NHashedString section, NHashedString key) {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->ResolveLocSource(file, section, key) : NString();
}

NEntity* NamedEntityLink(NString const& name) {
    QuenorGame* const game = WorldGame();
    if (game == nullptr || name.length <= 0) return nullptr;
    auto* const node = game->namedEntities.find(NHashedString(name.text));
    return node != nullptr ? node->value : nullptr;
}

NEntity* GroupManagerLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->GroupManagerEntity : nullptr;
}

// A broken block's roll drops from the persistent "World Loot Entity" at the block's centre.
void SpawnWorldLootLink(NHashedString roll, NVec3 position) {
    NEntity* const source = NamedEntityLink(NString("World Loot Entity"));
    LootComponent* const loot = source != nullptr ? source->GetComponent<LootComponent>() : nullptr;
    if (loot == nullptr) return;
    NVec2 const at(position);
    loot->SpawnLoot(&at, &roll);
}

void MoveToRoomLink(NEntity* player, uint64_t destination, int32_t stepX, int32_t stepY, NVec3 const& position, NVec3 const& velocity,
                    RoomLink const& link) {
    if (PlayerBase* const base = Cast<PlayerBase>(player)) base->StartRoomMove(destination, stepX, stepY, position, velocity, link);
}

NEntity* SessionEventEntityLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->GetSessionEventEntity() : nullptr;
}

NCamera* SecondCameraLink() {
    QuenorGame* const game = WorldGame();
    return game != nullptr ? game->TransitionCamera : nullptr;
}

// A recording of input being played back (the title screen's demonstration) stops at once.
void StopInputPlaybackLink() {
    NInputRecorder* const recorder = NInputRecorder::PeekInstance();
    if (recorder == nullptr || recorder->mode != NInputRecorder::kPlaying) return;
    recorder->TogglePlayback();  // playing -> idle
    recorder->ClearPlaying();
}

}  // namespace

void QuenorGame::InstallWorldLinks() {
    World::Links links;
    links.getWorldEntity = &WorldEntityLink;
    links.getDynWorldEntity = &DynWorldEntityLink;
    links.isEventLockOn = &IsEventLockOnLink;
    links.getFilePrefix = &FilePrefixLink;
    links.resolveDefinitionName = &DefinitionNameLink;
    links.addGameEntity = &AddGameEntityLink;
    links.spawnLoot = &SpawnWorldLootLink;
    links.isPlayer = &IsPlayerLink;
    links.newWorldMaterial = &NewWorldMaterial;
    links.getSecondCamera = &SecondCameraLink;
    links.getWorld = &GameWorldLink;
    links.destroyGameEntities = &DestroyGameEntitiesLink;
    links.startCampaign = &StartCampaignLink;
    links.loadCampaign = &LoadCampaignLink;
    links.loadRoom = &LoadRoomLink;
    links.generateCampaignMaps = &GenerateCampaignMapsLink;
    links.generateMapLayout = &GenerateMapLayoutLink;
    links.placePlayerAt = &PlacePlayerAtLink;
    World::SetLinks(links);
    // The player's ladders, water and crumbling floors are the tiles of this game's world.
    PlayerGameLinks player;
    player.getWorld = &GameWorldLink;
    player.getMainCamera = &MainCameraLink;
    player.getSecondCamera = &SecondCameraLink;
    player.beginRoomScroll = &BeginRoomScrollLink;
    player.endRoomScroll = &EndRoomScrollLink;
    player.loadPrimaryRoom = &LoadPrimaryRoomLink;
    player.startLevelComplete = &Staging::StartLevelComplete;
    player.startDeath = &Staging::StartDeath;
    player.startBossIntro = &Staging::StartBossIntro;
    player.getTunePlayer = &MusicStreamLink;
    player.stopInputPlayback = &StopInputPlaybackLink;
    SetPlayerGameLinks(player);
    // The game's components reach the player, the world and the camera through these.
    GameServices components;
    components.getPlayerEntity = &PlayerEntityLink;
    components.getWorldEntity = &WorldEntityLink;
    components.getWorld = &GameWorldLink;
    components.getCamera = &MainCameraLink;
    components.getStepViewEye = &StepViewEyeLink;
    components.moveToRoom = &MoveToRoomLink;
    components.resolveContentPath = &ContentPathLink;
    components.resolveLocSource = &LocSourceLink;
    components.getNamedEntity = &NamedEntityLink;
    components.getGroupManager = &GroupManagerLink;
    components.isPlayBlocked = &IsPlayBlockedLink;
    components.bossIntroHoldsFire = [] {
        Staging_BossIntro const* const intro = Staging_BossIntro::Running();
        return intro != nullptr && intro->HoldsFire();
    };
    components.getStartPoints = &StartPointsLink;
    components.getMusicStream = &MusicStreamLink;
    components.getRoomAreaBounds = &RoomAreaLink;
    components.getRiderIntent = &RiderIntentLink;
    components.getSessionEventEntity = &SessionEventEntityLink;
    components.setHUDSuppression = &HUDComponent::SetSuppression;
    components.openDemoIdlePrompt = [] {
        if (QuenorGame* const g = QuenorGame::GetInstance()) g->OpenDemoIdlePrompt(false, -1.0f);
    };
    SetGameServices(components);
}

NHandle QuenorGame::GetWorldEntity() { return worldEntity != nullptr ? static_cast<NEntity*>(worldEntity)->GetHandle() : NHandle(); }

bool QuenorGame::ResolveCustomTileCell(SwatchCustomTile const& tile, int32_t mode, SwatchCell& cell) { return ::ResolveCustomTileCell(tile, mode, cell); }

bool QuenorGame::AllowsTileEdge(int32_t type, int32_t neighbour, int32_t kind) { return TileFaceWanted(type, neighbour, kind); }

int32_t QuenorGame::GetTileEdgeType(int32_t type, int32_t neighbour) { return TileFaceType(type, neighbour); }

WorldComponent* QuenorGame::GetWorldComponent() {
    return worldEntity != nullptr ? static_cast<NEntity*>(worldEntity)->GetComponent<WorldComponent>() : nullptr;
}
