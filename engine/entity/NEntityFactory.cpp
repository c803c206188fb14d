#include "NEntityFactory.h"

#include "NCore.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NGUIDComponent.h"
#include "NLogger.h"
#include "NSerialComponent.h"
#include "NSerialResource.h"
#include "NSort.h"
#include "NStringMgr.h"
#include "NTagComponent.h"

char const* GetGameLibConfig() { return "VORK Game:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n"; }

namespace {

// Every live entity built here, by address, with the GUID recorded when it was built and its place in the
// order of building.
struct LiveEntity {
    unsigned int guid = 0;
    uint64_t birth = 0;
};
NUtilMap<LiveEntity, NEntity*> gLiveEntityMap;
// The same entities in the order they were built. Every walk over the live entities goes in this order: a
// run of the game repeats it exactly (a replay must pick the same tagged entity, spawn point or GUID
// holder as its recording did), where the entities' addresses differ from run to run.
NUtilMap<NEntity*, uint64_t> gEntitiesByBirth;
uint64_t gNextBirth = 0;
// The same entities by recorded GUID (one per GUID; several entities may share one), so that look-ups by
// GUID, which every saved handle makes, need no walk of the whole map.
NUtilMap<NEntity*, unsigned int> gEntityByGUID;
// How many live entities hold each GUID, so that the index is handed on by a walk only when another
// holder exists (a walk for every removal made a room's unload quadratic).
NUtilMap<uint32_t, unsigned int> gHoldersByGUID;
NUtilVector<NEntityCreator> gEntityCreatorRegistry;
NUtilVector<NComponentCreator> gComponentCreatorRegistry;
NEntityFactory::GameHooks gGameHooks = {};
NEntityFactory::ComponentHooks gComponentHooks = {};
// Entities whose destruction has begun here: a component that destroys what it owns (an inventory's
// items) may reach one of them again, which must not delete it a second time.
NUtilVector<NEntity*> gDyingEntities;

struct Names {
    NHashedString entity{"Entity"};
    NHashedString className{"Class"};
    NHashedString name{"Name"};
    NHashedString guid{"GUID"};
    NHashedString deleteBlock{"Delete"};
    NHashedString dead{"Dead"};
    NHashedString entInst{"EntInst"};
    NHashedString templateKey{"Template"};
};

Names const& GetNames() {
    static Names const* names = new Names();  // kept for the run, like the hashed names themselves
    return *names;
}

void Log(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || core->DoLogging()) LogLine(text);
}

bool IsPermanentlyDead(NEntity* entity) {
    bool permanent = false;
    return gComponentHooks.isDead != nullptr && gComponentHooks.isDead(entity, permanent) && permanent;
}

// In CompareComponentOrder's order, as its quick sort leaves them. Nearly every component has the
// default order, on which that sort compares every pair; the keyed sort gives the same list in about a
// pass. An empty entry compares equal to everything, which only the comparator's own sort answers.
void SortedComponents(NEntity* entity, NUtilVector<NComponent*>& list) {
    entity->FillOutComponentList(list);
    if (list.contains(nullptr)) list.sort(&CompareComponentOrder, nullptr, false);
    else if (list.count > 0) QuickSortByKey(list.data, list.count, [](NComponent* component) { return component->order; });
}

void ForgetLiveEntity(NEntity* entity) {
    NUtilMap<LiveEntity, NEntity*>::Node* const node = gLiveEntityMap.find(entity);
    if (node == nullptr) return;
    unsigned int const guid = node->value.guid;
    gEntitiesByBirth.remove(node->value.birth);
    gLiveEntityMap.remove(entity);
    // Entities without a GUID are not indexed.
    if (guid == kNoGUID) return;
    NUtilMap<uint32_t, unsigned int>::Node* const holders = gHoldersByGUID.find(guid);
    bool const othersHoldIt = holders != nullptr && holders->value > 1;
    if (holders != nullptr && !othersHoldIt) gHoldersByGUID.remove(guid);
    else if (holders != nullptr) --holders->value;
    NUtilMap<NEntity*, unsigned int>::Node* const indexed = gEntityByGUID.find(guid);
    if (indexed == nullptr || indexed->value != entity) return;
    gEntityByGUID.remove(guid);
    if (!othersHoldIt) return;
    // Another live entity recorded with the same GUID takes the index over.
    for (NUtilMap<NEntity*, uint64_t>::Iter it(gEntitiesByBirth); it.valid(); it.next()) {
        NEntity* const holder = it.node->value;
        if (gLiveEntityMap.find(holder)->value.guid == guid) {
            gEntityByGUID.insert(holder, guid);
            break;
        }
    }
}

// Installed in NEntity: an entity deleted without the factory still leaves the map, so no look-up
// returns freed memory.
void OnEntityDeleted(NEntity* entity) { ForgetLiveEntity(entity); }

int CompareForSave(NEntity* const* a, NEntity* const* b, void*) {
    if (a == nullptr || b == nullptr || *a == nullptr || *b == nullptr || gGameHooks.compareEntitiesForSave == nullptr) return 0;
    return gGameHooks.compareEntitiesForSave(a, b);
}

void PreSerialize(NEntity* entity, bool staying) {
    if (gGameHooks.onPreSerializeEntity != nullptr) gGameHooks.onPreSerializeEntity(entity, staying);
}

void PostSerialize(NEntity* entity) {
    if (gGameHooks.onPostSerializeEntity != nullptr) gGameHooks.onPostSerializeEntity(entity);
}

// The files an instance is built from: the definition of the template it names first (its name resolved
// as the game resolves short names), then its own files, whose blocks override the template's key by key.
// An instance file holds only what its placement changes (where it stands, its tags, its facing), so
// without its template it would lack the rest. A template without a file leaves the instance alone.
NUtilVector<NHashedString> WithTemplateFiles(NUtilVector<NHashedString> const& templates, NUtilVector<NHashedString> const& definitions) {
    NUtilVector<NHashedString> files;
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < templates.count; ++i) {
        NHashedString const file = defs->ResolveAlias(templates[i]);
        if (defs->DefFileExists(file) && !definitions.contains(file)) files.push(file);
    }
    for (uint32_t i = 0; i < definitions.count; ++i) files.push(definitions[i]);
    return files;
}

}  // namespace

void NEntityFactory::SetGameHooks(GameHooks const& hooks) { gGameHooks = hooks; }

NEntityFactory::GameHooks const& NEntityFactory::GetGameHooks() { return gGameHooks; }

void NEntityFactory::SetComponentHooks(ComponentHooks const& hooks) { gComponentHooks = hooks; }

NEntityFactory::ComponentHooks const& NEntityFactory::GetComponentHooks() { return gComponentHooks; }

NEntity* NEntityFactory::BuildEntity(NUtilVector<NHashedString> const& definitions, NHashedString className, NHandle context, unsigned int guid) {
    if (!AllowEntityCreation(definitions, guid)) return nullptr;
    if (className == NHashedString()) className = GetNames().entity;
    NEntity* const entity = CreateEntityOfClass(className);
    if (entity == nullptr) {
        char const* const text = className.GetString();
        Log(FormatTempString("No entity creator knows the class \"%s\"; nothing built", text != nullptr ? text : "?"));
        return nullptr;
    }
    NEntity::onDeleted = &OnEntityDeleted;
    unsigned int const id = FindGUIDInDefinitions(definitions, guid);
    if (id != kNoGUID) {
        if (NHandleTable* const table = NHandleTable::GetInstance()) table->AdoptGUIDHandle(entity, id);
    }
    NUtilVector<NHashedString> templates;
    GetTemplateDefFiles(definitions, templates);
    entity->BeginProperCreation(definitions, templates);
    if (guid != kNoGUID) entity->AddComponent<NGUIDComponent>()->SetGUID(guid);
    BuildComponentsFromDefinitions(entity, WithTemplateFiles(templates, definitions));
    unsigned int const recorded = NGUIDComponent::GetGUIDOf(entity->GetComponent<NGUIDComponent>());
    LiveEntity live;
    live.guid = recorded;
    live.birth = gNextBirth++;
    gLiveEntityMap.insert(live, entity);
    gEntitiesByBirth.insert(entity, live.birth);
    if (recorded != kNoGUID) {
        ++gHoldersByGUID[recorded];
        if (!gEntityByGUID.contains(recorded)) gEntityByGUID.insert(entity, recorded);
    }
    FinishEntityCreation(entity, definitions, context);
    return entity;
}

void NEntityFactory::DestroyMistypedEntity(NEntity* entity, NHashedString wanted) {
    char const* const text = wanted.GetString();
    Log(FormatTempString("An entity built as \"%s\" came out of another class; destroyed", text != nullptr ? text : "?"));
    DestroyEntity(entity);
}

NHashedString NEntityFactory::ClassNameFromDefinitions(NUtilVector<NHashedString> const& definitions, NHashedString fallback) {
    Names const& names = GetNames();
    NHashedString className = fallback;
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < definitions.count; ++i) {
        NDefFileNode const* const root = defs->GetDefFile(definitions[i]);
        if (root->dummy != 0) continue;
        for (NDefFileNodeIter it(root, names.className); it.IsValid(); it.Next()) {
            NDefFileNode const* const block = it.Get();
            if (block->keys.contains(names.name)) className = NHashedString(block->GetKeyValue(names.name).text);
        }
    }
    return className;
}

void NEntityFactory::GetTemplateDefFiles(NUtilVector<NHashedString> const& definitions, NUtilVector<NHashedString>& templates) {
    Names const& names = GetNames();
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < definitions.count; ++i) {
        NDefFileNode const* const root = defs->GetDefFile(definitions[i]);
        for (NDefFileNodeIter it(root, names.entInst); it.IsValid(); it.Next()) {
            NDefFileNode const* const block = it.Get();
            if (!block->keys.contains(names.templateKey)) continue;
            templates.push(NHashedString(block->GetKeyValue(names.templateKey).text));
            return;
        }
    }
}

bool NEntityFactory::AllowEntityCreation(NUtilVector<NHashedString> const& definitions, unsigned int guid) {
    Names const& names = GetNames();
    bool allowed = true;
    unsigned int id = guid;
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < definitions.count; ++i) {
        NDefFileNode const* const root = defs->GetDefFile(definitions[i]);
        if (root->dummy != 0) {
            allowed = false;
            continue;
        }
        for (NDefFileNodeIter it(root, names.guid); it.IsValid(); it.Next()) {
            NDefFileNode const* const block = it.Get();
            if (!block->keys.contains(names.guid)) continue;
            NString const& value = block->GetKeyValue(names.guid);
            if (!value.EqualsNoCase("assign") && guid == kNoGUID) id = value.ToHexUInt();
        }
    }
    if (id != kNoGUID) {
        // An entity saved dead is never built again.
        NSerialDataPackage const& package = NSerialResource::GetInstance()->GetPackage(id, nullptr, NHashedString());
        for (NDefFileNodeIter it(&package, names.deleteBlock); it.IsValid(); it.Next()) {
            NDefFileNode const* const block = it.Get();
            if (block->keys.contains(names.dead) && block->GetKeyValue(names.dead).EqualsNoCase("true")) allowed = false;
        }
    }
    return allowed;
}

bool NEntityFactory::FindMissingDefinition(NUtilVector<NHashedString> const& definitions, NHashedString& missing) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < definitions.count; ++i) {
        if (defs->GetDefFile(definitions[i])->dummy == 0) continue;
        missing = definitions[i];
        return true;
    }
    return false;
}

unsigned int NEntityFactory::FindGUIDInDefinitions(NUtilVector<NHashedString> const& definitions, unsigned int guid) {
    if (guid != kNoGUID) return guid;
    Names const& names = GetNames();
    unsigned int id = kNoGUID;
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < definitions.count; ++i) {
        NDefFileNode const* const root = defs->GetDefFile(definitions[i]);
        for (NDefFileNodeIter it(root, names.guid); it.IsValid(); it.Next()) {
            NDefFileNode const* const block = it.Get();
            if (!block->keys.contains(names.guid)) continue;
            NString const& value = block->GetKeyValue(names.guid);
            if (!value.EqualsNoCase("assign")) id = value.ToHexUInt();
        }
    }
    return id;
}

void BuildComponentsFromDefinitions(NEntity* entity, NUtilVector<NHashedString> const& definitions) {
    if (entity == nullptr) return;
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < definitions.count; ++i) {
        NDefFileNode const* const root = defs->GetDefFile(definitions[i]);
        // Every component the file names exists before the first reads its block, so readers find siblings.
        for (uint32_t c = 0; c < root->children.count; ++c) CreateComponentWithCreators(entity, root->children[c].name);
        for (uint32_t c = 0; c < root->children.count; ++c) {
            NDefFileNode const& block = root->children[c];
            if (NDefinedComponent* const component = CreateComponentWithCreators(entity, block.name)) component->ReadDefinition(block, false);
        }
    }
}

void NEntityFactory::FinishEntityCreation(NEntity* entity, NUtilVector<NHashedString> const& definitions, NHandle context) {
    if (entity == nullptr) return;
    bool restored = false;
    NGUIDComponent* const guidComponent = entity->GetComponent<NGUIDComponent>();
    NSerialResource* const store = NSerialResource::GetInstance();
    if (guidComponent != nullptr && store->HasPackage(guidComponent->GetGUID(), NHashedString())) {
        // A copy: a component's reading may save or destroy entities and so change the store.
        NSerialDataPackage const package = store->GetPackage(guidComponent->GetGUID(), nullptr, NHashedString());
        restored = true;
        // Components saved under their serial tags come back even when no definition names them.
        for (uint32_t c = 0; c < package.children.count; ++c) CreateComponentWithCreators(entity, package.children[c].name);
        NUtilVector<NComponent*> list;
        SortedComponents(entity, list);
        for (uint32_t c = 0; c < list.count; ++c) {
            if (NSerialComponent* const serial = Cast<NSerialComponent>(list[c])) serial->ReadFromPackage(package);
        }
    }
    PostSerialize(entity);
    if (gComponentHooks.onFullyLoaded != nullptr) gComponentHooks.onFullyLoaded(entity, definitions, context, restored);
    NUtilVector<NComponent*> list;
    SortedComponents(entity, list);
    for (uint32_t c = 0; c < list.count; ++c) {
        if (NSerialComponent* const serial = Cast<NSerialComponent>(list[c])) serial->PostBuildComponent(context, restored);
    }
    entity->PostBuildEntity();
}

bool NEntityFactory::AllowEntitySerialization(NEntity* entity) {
    NGUIDComponent* const guidComponent = entity != nullptr ? entity->GetComponent<NGUIDComponent>() : nullptr;
    if (guidComponent == nullptr) return false;
    bool permanent = false;
    if (NGUIDComponent::IsAssignedRange(guidComponent->GetGUID()) && gComponentHooks.isDead != nullptr && gComponentHooks.isDead(entity, permanent)) return !permanent;
    return true;
}

void NEntityFactory::SaveEntity(NEntity* entity) {
    NGUIDComponent* const guidComponent = entity != nullptr ? entity->GetComponent<NGUIDComponent>() : nullptr;
    if (guidComponent == nullptr) return;
    unsigned int const guid = guidComponent->GetGUID();
    NSerialResource* const store = NSerialResource::GetInstance();
    if (!AllowEntitySerialization(entity)) {
        store->RemovePackage(guid, NHashedString());
        return;
    }
    // Written in place, without copying the package out and back: blocks of components the entity no
    // longer has stay.
    NSerialDataPackage& package = store->EditPackage(guid, NHashedString());
    bool const dead = IsPermanentlyDead(entity);
    // One list kept between calls: saving allocates only for the package.
    static NUtilVector<NComponent*> list;
    list.locked = true;
    list.setSize(0);
    SortedComponents(entity, list);
    for (uint32_t c = 0; c < list.count; ++c) {
        NSerialComponent* const serial = Cast<NSerialComponent>(list[c]);
        if (serial == nullptr || (dead && !serial->PostDeleteRelevant())) continue;
        serial->WriteToPackage(package);
    }
    list.setSize(0);
}

void NEntityFactory::SaveEntityWithHooks(NEntity* entity) {
    PreSerialize(entity, true);
    SaveEntity(entity);
    PostSerialize(entity);
}

void NEntityFactory::SaveAllEntities() {
    NUtilVector<NEntity*> list;
    for (NUtilMap<NEntity*, uint64_t>::Iter it(gEntitiesByBirth); it.valid(); it.next()) list.push(it.node->value);
    if (list.count > 1) list.sort(&CompareForSave, nullptr, false);
    for (uint32_t i = 0; i < list.count; ++i) {
        // A hook may destroy entities further down the list.
        if (!IsLive(list[i])) continue;
        SaveEntityWithHooks(list[i]);
    }
}

void NEntityFactory::GetLiveEntities(NUtilVector<NEntity*>& out) {
    out.setSize(0);
    for (NUtilMap<NEntity*, uint64_t>::Iter it(gEntitiesByBirth); it.valid(); it.next()) out.push(it.node->value);
}

void NEntityFactory::DestroyEntity(NEntity* entity) {
    if (entity == nullptr || gDyingEntities.contains(entity)) return;
    gDyingEntities.push(entity);
    NGUIDComponent* const guidComponent = entity->GetComponent<NGUIDComponent>();
    if (guidComponent != nullptr && !IsPermanentlyDead(entity)) {
        if (NHandleTable* const table = NHandleTable::GetInstance()) table->RegisterGUID(guidComponent->GetGUID(), entity->GetHandle());
    }
    ForgetLiveEntity(entity);
    PreSerialize(entity, false);
    SaveEntity(entity);
    delete entity;
    gDyingEntities.eraseElement(entity);
    if (gDyingEntities.count == 0) gDyingEntities.free();
}

void NEntityFactory::DestroyAllEntities() {
    while (gLiveEntityMap.root != nullptr) DestroyEntity(gLiveEntityMap.root->key);
}

NEntity* NEntityFactory::FindEntityByGUID(unsigned int guid) {
    NUtilMap<NEntity*, unsigned int>::Node* const node = gEntityByGUID.find(guid);
    return node != nullptr ? node->value : nullptr;
}

void NEntityFactory::FindEntitiesByTag(NHashedString tag, NUtilVector<NHandle>& out) {
    out.setSize(0);
    for (NUtilMap<NEntity*, uint64_t>::Iter it(gEntitiesByBirth); it.valid(); it.next()) {
        NEntity* const entity = it.node->value;
        NTagComponent* const tags = entity->GetComponent<NTagComponent>();
        if (tags == nullptr || !tags->tags.contains(tag) || IsPermanentlyDead(entity)) continue;
        out.push(entity->GetHandle());
    }
}

bool NEntityFactory::HasTag(NUtilVector<NHashedString> const& definitions, NHashedString blockName) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    for (uint32_t i = 0; i < definitions.count; ++i) {
        if (defs->GetDefFile(definitions[i])->GetChildByName(blockName)->dummy == 0) return true;
    }
    return false;
}

uint32_t NEntityFactory::GetLiveEntityCount() { return gLiveEntityMap.count; }

bool NEntityFactory::IsLive(NEntity const* entity) { return gLiveEntityMap.contains(const_cast<NEntity*>(entity)); }

void NEntityFactory::OnEntitySerialDataLoaded(NEntity* entity, NSerialDataPackage const& package) {
    if (entity != nullptr && gGameHooks.onEntitySerialDataLoaded != nullptr) gGameHooks.onEntitySerialDataLoaded(entity, package);
}

void NEntityFactory::HandleEntityDataLoaded(unsigned int guid, NSerialDataPackage const& package) {
    if (guid == kNoGUID) return;  // never a saved entity's GUID: only entities recorded without one have it
    if (NEntity* const entity = FindEntityByGUID(guid)) OnEntitySerialDataLoaded(entity, package);
}

void NEntityFactory::RegisterEntityCreator(NEntityCreator creator) { gEntityCreatorRegistry.push(creator); }

NEntity* NEntityFactory::CreateEntityOfClass(NHashedString className) {
    for (uint32_t i = 0; i < gEntityCreatorRegistry.count; ++i) {
        if (gEntityCreatorRegistry[i] == nullptr) continue;
        if (NEntity* const entity = gEntityCreatorRegistry[i](className)) return entity;
    }
    return nullptr;
}

void NEntityFactory::ClearRegistries() {
    gEntityCreatorRegistry.free();
    gComponentCreatorRegistry.free();
    gComponentHooks = ComponentHooks{};
    gGameHooks = GameHooks{};
}

void RegisterComponentCreator(NComponentCreator creator) { gComponentCreatorRegistry.push(creator); }

NDefinedComponent* CreateComponentWithCreators(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    for (uint32_t i = 0; i < gComponentCreatorRegistry.count; ++i) {
        if (gComponentCreatorRegistry[i] == nullptr) continue;
        if (NDefinedComponent* const component = gComponentCreatorRegistry[i](entity, name)) return component;
    }
    return nullptr;
}
