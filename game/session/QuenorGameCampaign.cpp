// Entering a campaign (its definition and kernel, the lists of maps, swatches and palettes, the prefixes
// and sub-palettes) and making one of its maps current (strings, tile atlas, swatches, map file, player).

#include "QuenorGame.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MapPlayer.h"
#include "NBitmap.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMathUtils.h"
#include "NRenderPass_Clear.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NScriptComponent.h"
#include "NStringMgr.h"
#include "NSpriteComponent.h"
#include "NSubPalMgr.h"
#include "NTexture.h"
#include "Player.h"
#include "PlayerBase.h"
#include "SubpaletteAtlas.h"
#include "TileAtlas.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

// The node and key names the campaign files use, hashed once.
struct CampaignNames {
    NHashedString campaign{"Campaign"};
    NHashedString kernel{"Kernel"};
    NHashedString cooked{"Cooked"};
    NHashedString id{"ID"};
    NHashedString maps{"Maps"};
    NHashedString map{"Map"};
    NHashedString swatches{"Swatches"};
    NHashedString swatch{"Swatch"};
    NHashedString palettes{"Palettes"};
    NHashedString palette{"Palette"};
    NHashedString preload{"PreLoad"};
    NHashedString entity{"Entity"};
    NHashedString name{"Name"};
    NHashedString fileName{"Filename"};
    NHashedString metadata{"Metadata"};
    NHashedString initPlayer{"InitPlayer"};
    NHashedString src{"Src"};
    NHashedString backColor{"BackColor"};
    NHashedString collision{"Collision"};
    NHashedString custom{"Custom"};
    NHashedString animation{"Animation"};
    NHashedString overworld{"Overworld"};
    NHashedString bgMusic{"BGMusic"};
    NHashedString underwater{"Underwater"};
    NHashedString toxic{"Toxic"};
};

CampaignNames const& Names() {
    static CampaignNames const names;
    return names;
}

// The root of a definition file, the dummy node when the file is missing.
NDefFileNode const& DefinitionRoot(NString const& name) {
    NDefFileNode* const root = name.length > 0 ? NDefMgr::GetInstance()->GetDefFile(NHashedString(name.text)) : nullptr;
    return root != nullptr ? *root : *NDefFileNode::GetDummyNode();
}

// The "child" nodes of the root's "owner"."group", appended to list.
void AppendChildren(NUtilVector<NDefFileNode>& list, NDefFileNode const& owner, NHashedString const& group, NHashedString const& child) {
    NUtilVector<NDefFileNode> const found = owner.GetChildByName(group)->GetAllChildrenByName(child);
    for (uint32_t i = 0; i < found.count; ++i) list.push(found[i]);
}

void FlushWorldMaterials(QuenorGame& game) {
    for (NEntity* const entity : {static_cast<NEntity*>(game.worldEntity), static_cast<NEntity*>(game.dynWorldEntity)}) {
        NRenderableComponent* const renderable = entity != nullptr ? entity->GetComponent<NRenderableComponent>() : nullptr;
        if (renderable != nullptr) renderable->FlushMaterialParams();
    }
}

void RefreshSprite(NEntity* entity) {
    NSpriteComponent* const sprite = entity != nullptr ? entity->GetComponent<NSpriteComponent>() : nullptr;
    if (sprite != nullptr) sprite->RefreshSubpalette();
}

// The campaign's sub-palettes: the table and its picture, the atlas texture the world draws with, the
// atlas places the tiles look up, and every sprite's colours.
void InstallSubpalettes(QuenorGame& game) {
    NString const definition = game.CampaignPrefix + "Subpalettes.ndd";
    NString const picture = game.CampaignPrefix + "Subpalettes.bmp";
    NDefFileNode const& root = DefinitionRoot(definition);
    NBitmap image;
    bool const loaded = image.LoadBMP(picture.text);
    if (!loaded) LogWarning(FormatString("The campaign's sub-palette picture \"%s\" could not be read; the last sub-palettes stay", picture.text));
    LoadSubpaletteTable(root, image);
    FlushWorldMaterials(game);
    // Without the picture the texture is kept: releasing it would leave the world material nothing to sample.
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr && loaded) {
        static NHashedString const atlasName("Texture_Subpalette_Atlas");
        renderer->ReleaseTexture(atlasName);
        renderer->LoadTexture(picture.text, atlasName, nullptr);
    }
    ReadSubpaletteDefinitions(root);
    for (uint32_t i = 0; i < game.gameEntities.count; ++i) RefreshSprite(game.gameEntities[i]);
    for (NUtilMapIter<NEntity*, NHashedString> it(game.namedEntities); it.valid(); it.next()) RefreshSprite(it.node->value);
    RefreshSprite(game.PlayerEntity);
}

NString InlineImages(NString const& text) { return text.ParseInlineImages(); }

// Builds the atlas texture from the palette pictures and gives each its swatch (UV place and the three
// swatch files), in palette order. A picture or swatch file that is missing or refused is warned of and
// noted as a problem of the session being built.
bool BuildTileAtlas(QuenorGame& game, NUtilVector<NDefFileNode const*> const& palettes) {
    bool sound = true;
    CampaignNames const& n = Names();
    static NHashedString const tilesName("Texture_WorldTiles");
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) renderer->ReleaseTexture(tilesName);
    std::vector<NBitmap> images(palettes.count);
    for (uint32_t i = 0; i < palettes.count; ++i) {
        NString const& src = palettes[i]->GetKeyValue(n.src);
        if (images[i].LoadBMP(src.text)) continue;
        sound = false;
        LogWarning(FormatString("The tiles' picture \"%s\" is missing or refused; its tiles are blank", src.text));
        game.NoteSessionBuildProblem(FormatString("the tiles' picture \"%s\" could not be read", src.text));
    }
    int const side = TileAtlasSideFor(images);
    NBitmap atlas;
    NUtilVector<TileAtlasPlace> places;
    // A true-colour atlas: each sheet brings its own small palette, so the sheets' indices cannot share
    // one image; their colours are matched to the console palette's entries instead, the sub-palette
    // entries drawn as the key colours the world shader recolours.
    NBitmap console, keyed;
    bool const paletteRead = console.Create(1, 1, 1, 6) && console.LoadPalette(NSubPalMgr::kPaletteFileName) == 0;
    if (!paletteRead) LogWarning(FormatString("The console palette \"%s\" could not be read; the tiles keep their sheets' colours", NSubPalMgr::kPaletteFileName));
    keyed = console;
    NSpriteComponent::ApplySubpaletteKeyColors(&keyed);
    if (atlas.Create(side, side, 4, 32)) {
        PackTileAtlas(images, atlas, places);
        if (paletteRead) ToConsoleColours(atlas, console, keyed, 0xFF00FFu);
        NTexture* const texture = renderer != nullptr ? renderer->CreateTexture(side, side, 2, tilesName, false, false, false) : nullptr;
        uint32_t* const texels = texture != nullptr ? texture->Lock(0, false) : nullptr;
        if (texels != nullptr) {
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) texels[static_cast<size_t>(y) * side + x] = atlas.GetPixel(x, y);
            }
            texture->Unlock(0);
        }
    } else {
        sound = false;
        LogWarning(FormatString("The map's tile atlas of %d by %d pixels cannot be made; its tiles are blank", side, side));
        game.NoteSessionBuildProblem(NString("the map's tile atlas could not be made"));
    }
    float const scale = 1.0f / static_cast<float>(side);
    for (uint32_t i = 0; i < palettes.count; ++i) {
        NDefFileNode const& palette = *palettes[i];
        WorldSwatch swatch;
        if (i < places.count) {
            swatch.atlasU = static_cast<float>(places[i].x) * scale;
            swatch.atlasV = static_cast<float>(places[i].y) * scale;
        }
        swatch.atlasScaleU = scale;
        swatch.atlasScaleV = scale;
        // A palette without collision has tiles nothing stands on; the other two files are optional, but
        // when named they are the tiles' own and must be sound.
        NString const& collision = palette.GetKeyValue(n.collision);
        if (!game.world.LoadSwatchCollision(collision.text, swatch)) {
            sound = false;
            game.NoteSessionBuildProblem(collision.length > 0 ? FormatString("the tiles' collision file \"%s\" could not be read", collision.text)
                                                             : FormatString("the tiles of \"%s\" have no collision file", palette.GetKeyValue(n.src).text));
        }
        for (NHashedString const* key : {&n.custom, &n.animation}) {
            NString const& file = palette.GetKeyValue(*key);
            if (file.length <= 0) continue;
            bool const read = key == &n.custom ? game.world.LoadSwatchCustomTiles(file.text, swatch) : game.world.LoadSwatchAnimations(file.text, swatch);
            if (read) continue;
            sound = false;
            game.NoteSessionBuildProblem(FormatString("the tiles' file \"%s\" could not be read", file.text));
        }
        game.world.swatches.push(swatch);
    }
    return sound;
}

// A text that is a number, whole, but none a float holds: "nan", "inf", "1e999".
bool IsUnusableNumber(char const* text) {
    if (text == nullptr) return false;
    char const* start = text;
    while (std::isspace(static_cast<unsigned char>(*start))) ++start;
    char* end = nullptr;
    double const value = std::strtod(start, &end);
    if (end == start) return false;
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0') return false;  // a word that only begins like a number
    return !std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX);
}

// The first number of the tree (its own keys, then its children's) that is no number a character could be
// tuned with: NaN, infinite, or beyond a float. Empty when there is none.
NString FindUnusableNumber(NDefFileNode const& node) {
    for (NUtilMapIter<NString, NHashedString> it(node.keys); it.valid(); it.next()) {
        NString const& value = it.node->value;
        if (!IsUnusableNumber(value.text)) continue;
        return FormatString("%s %s=\"%s\"", NString(node.name).text, NString(it.node->key).text, value.text);
    }
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NString const found = FindUnusableNumber(node.children[i]);
        if (found.length > 0) return found;
    }
    return NString();
}

// The player of the map's kind: a Player on a platforming map, a MapPlayer on the overworld; another kind
// is replaced by one built from the matching definition. A definition with a number that is no number
// (a NaN or infinite speed, size or time) is refused like a damaged one: its character would fall out of
// the world at the first step. False when the game has no player of the kind.
bool EnsurePlayerClass(QuenorGame& game, bool overworld) {
    NEntity* const current = game.PlayerEntity;
    bool const wrongKind = overworld ? Cast<Player>(current) != nullptr : Cast<MapPlayer>(current) != nullptr;
    if (current != nullptr && wrongKind) {
        game.PlayerEntity = nullptr;
        NEntityFactory::DestroyEntity(current);
    }
    if (game.PlayerEntity != nullptr) return true;
    NString const& definition = overworld ? game.OverworldPlayerDefinitionFileName : game.PlayerDefinitionFileName;
    NHashedString const name(definition.text);
    NString const unusable = FindUnusableNumber(*NDefMgr::GetInstance()->GetDefFile(name));
    if (unusable.length > 0) {
        LogWarning(FormatString("The player definition \"%s\" is refused: %s is no number a character can be tuned with", definition.text, unusable.text));
        game.NoteSessionBuildProblem(FormatString("the player definition \"%s\" is damaged", definition.text));
        return false;
    }
    PlayerBase* const built = overworld ? static_cast<PlayerBase*>(NEntityFactory::BuildEntity<MapPlayer>(name, NHandle(), kNoGUID))
                                        : static_cast<PlayerBase*>(NEntityFactory::BuildEntity<Player>(name, NHandle(), kNoGUID));
    if (built == nullptr) {
        LogWarning(FormatString("The player could not be built from \"%s\" as a %s; the game has no player", definition.text,
                                overworld ? "map player" : "player"));
        game.NoteSessionBuildProblem(FormatString("no player could be built from \"%s\"", definition.text));
        return false;
    }
    game.PlayerEntity = built;
    built->SetUpComponentHooks();
    return true;
}

}  // namespace

void QuenorGame::StartCampaign(NString campaign) {
    CampaignNames const& n = Names();
    CreateSessionEntities();
    NDefFileNode const& campaignNode = *DefinitionRoot(campaign).GetChildByName(n.campaign);
    NString const kernelFile = campaignNode.GetChildByName(n.kernel)->GetKeyValue(n.cooked);
    NDefFileNode const& kernelNode = *DefinitionRoot(kernelFile).GetChildByName(n.kernel);
    // A definition that is missing or damaged has been warned of by its reader (or is warned of here when
    // it is simply not there): either way the campaign has nothing to play.
    if (campaignNode.dummy) {
        if (!NDefMgr::GetInstance()->DefFileExists(NHashedString(campaign.text))) LogWarning(FormatString("The campaign \"%s\" is missing", campaign.text));
        NoteSessionBuildProblem(FormatString("the campaign \"%s\" is missing or damaged", campaign.text));
    } else if (kernelFile.length > 0 && kernelNode.dummy) {
        if (!NDefMgr::GetInstance()->DefFileExists(NHashedString(kernelFile.text))) LogWarning(FormatString("The campaign's kernel \"%s\" is missing", kernelFile.text));
        NoteSessionBuildProblem(FormatString("the campaign's kernel \"%s\" is missing or damaged", kernelFile.text));
    }
    // Replaced, not merged: a campaign knows only its own and its kernel's maps.
    CampaignMaps.free();
    CampaignSwatches.free();
    CampaignPalettes.free();
    for (NDefFileNode const* owner : {&campaignNode, &kernelNode}) {
        AppendChildren(CampaignMaps, *owner, n.maps, n.map);
        AppendChildren(CampaignSwatches, *owner, n.swatches, n.swatch);
        AppendChildren(CampaignPalettes, *owner, n.palettes, n.palette);
    }
    SavedRoomCells.clear();
    NDefMgr* const definitions = NDefMgr::GetInstance();
    for (NDefFileNodeIter it(campaignNode.GetChildByName(n.preload), n.entity); it.IsValid(); it.Next()) {
        NHashedString const alias(it.Get()->GetKeyValue(n.name).text);
        definitions->SetAlias(alias, NHashedString(it.Get()->GetKeyValue(n.fileName).text));
        definitions->GetAliasedDefFile(alias);
    }
    if (PlayerEntity != nullptr) {
        NScriptComponent* const script = PlayerEntity->GetComponent<NScriptComponent>();
        if (script != nullptr && PlayerEntity->GetComponent<NDataComponent>() != nullptr) {
            NHandle const self = PlayerEntity->GetHandle();
            script->ExecuteNode(*campaignNode.GetChildByName(n.metadata)->GetChildByName(n.initPlayer), self, self);
            NEntityFactory::FinishEntityCreation(PlayerEntity, NUtilVector<NHashedString>(), NHandle());
        }
    }
    CampaignPrefix = campaignNode.GetKeyValue(n.id) + "_";
    KernelPrefix = kernelNode.GetKeyValue(n.id) + "_";
    InstallSubpalettes(*this);
}

NUtilVector<NDefFileNode const*> QuenorGame::CollectMapPalettes(NString const& map, NDefFileNode const*& mapNode) const {
    CampaignNames const& n = Names();
    mapNode = NDefFileNode::GetDummyNode();
    NUtilVector<NString> paletteNames;
    if (map.length > 0) {
        for (uint32_t m = 0; m < CampaignMaps.count; ++m) {
            NDefFileNode const& candidate = CampaignMaps[m];
            if (!candidate.GetKeyValue(n.name).EqualsNoCase(map)) continue;
            mapNode = &candidate;
            for (NDefFileNodeIter use(&candidate, n.swatch); use.IsValid(); use.Next()) {
                if (!use.Get()->keys.contains(n.name)) continue;
                NString const& swatchName = use.Get()->GetKeyValue(n.name);
                for (uint32_t s = 0; s < CampaignSwatches.count; ++s) {
                    if (!CampaignSwatches[s].GetKeyValue(n.name).EqualsNoCase(swatchName)) continue;
                    for (NDefFileNodeIter palette(&CampaignSwatches[s], n.palette); palette.IsValid(); palette.Next()) {
                        if (palette.Get()->keys.contains(n.name)) PushUniqueString(paletteNames, palette.Get()->GetKeyValue(n.name));
                    }
                }
            }
        }
    }
    NUtilVector<NDefFileNode const*> palettes;
    for (uint32_t p = 0; p < CampaignPalettes.count; ++p) {
        NString const& name = CampaignPalettes[p].GetKeyValue(n.name);
        for (uint32_t i = 0; i < paletteNames.count; ++i) {
            if (name == paletteNames[i]) palettes.push(&CampaignPalettes[p]);
        }
    }
    return palettes;
}

bool QuenorGame::LoadCampaign(NString map) {
    CampaignNames const& n = Names();
    world.Clear();
    WorldComponent* const place = GetWorldComponent();
    NHashedString const section = place != nullptr ? place->CurLoc.Map : NHashedString();
    static NHashedString const keys[] = {NHashedString("NameHeader"), NHashedString("Name"), NHashedString("DescHeader"), NHashedString("Desc"),
                                         NHashedString("ShortName")};
    NString* const targets[] = {&world.nameHeader, &world.name, &world.descriptionHeader, &world.description, &world.shortName};
    for (int i = 0; i < 5; ++i) *targets[i] = InlineImages(ResolveLocSource("Strings", section, keys[i]));
    if (NLocMgr* const loc = NLocMgr::PeekInstance()) {
        world.separatorBar = InlineImages(loc->GetString(NHashedString("QuenorGame"), NHashedString("LevelIntro"), NHashedString("SepBar")));
    }

    bool sound = true;
    NDefFileNode const* mapNode = nullptr;
    NUtilVector<NDefFileNode const*> const palettes = CollectMapPalettes(map, mapNode);
    if (mapNode->dummy) {
        sound = false;
        LogWarning(FormatString("The campaign names no map \"%s\"", map.text));
        NoteSessionBuildProblem(FormatString("the campaign names no map \"%s\"", map.text));
    }
    world.backgroundColor = ParseHexColor(mapNode->GetKeyValue(n.backColor).text);
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        // The pass that clears the game scene before the rooms are drawn.
        static NHashedString const clearPass("World Layer 0 Clear");
        if (NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>(clearPass)) clear->color = world.backgroundColor;
    }
    if (!BuildTileAtlas(*this, palettes)) sound = false;
    // After the atlas is made: a material asks for its textures by name when flushed, and a texture
    // made after the flush would never reach it.
    FlushWorldMaterials(*this);
    NString const& mapFile = mapNode->GetKeyValue(n.src);
    if (!mapNode->dummy && !world.LoadMap(mapFile.text)) {
        sound = false;
        NoteSessionBuildProblem(mapFile.length > 0 ? FormatString("the map file \"%s\" could not be read", mapFile.text)
                                                   : FormatString("the map \"%s\" names no map file", map.text));
    }

    NDefFileNode const& metadata = *mapNode->GetChildByName(n.metadata);
    bool const overworld = !metadata.GetChildByName(n.overworld)->dummy;
    if (!EnsurePlayerClass(*this, overworld)) sound = false;
    if (PlayerEntity != nullptr) {
        world.musicName = metadata.GetChildByName(n.bgMusic)->GetKeyValue(n.name);
        NDefFileNode const& water = *metadata.GetChildByName(n.underwater);
        world.underwater = !water.dummy;
        world.underwaterToxic = world.underwater && water.GetKeyValue(n.toxic).EqualsNoCase("true");
    }
    return sound;
}
