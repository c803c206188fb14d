#pragma once
// The one road by which entities come into being and leave with their state kept. No instance: static
// operations over the live-entity map and the two creator lists.
//
// Building: the entity-class creators make the entity, the component creators make the components that
// the definition files' root blocks name (all of one file first, then each reads its block; later files
// override earlier ones key by key), the state saved under the entity's GUID is restored, and the
// post-build hooks run in a fixed order. Saving writes every serial component's block into the entity's
// package of the save-data store; destroying saves the entity, links its GUID to its handle (so saved
// references keep resolving, also to a later rebuild) and deletes it.
//
// The application (which sits above this layer) reaches in through the game hooks below; the save-data
// store through HandleEntityDataLoaded. Main thread only.

#include <cstdint>

#include "NHandle.h"
#include "NHashedString.h"
#include "NHandleTable.h"
#include "NRTTIBase.h"
#include "NSerialDataPackage.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NCamera;
class NDefinedComponent;
class NEntity;
class NDefFileNode;

typedef NEntity* (*NEntityCreator)(NHashedString className);
typedef NDefinedComponent* (*NComponentCreator)(NEntity* entity, NHashedString name);

// The game library's build banner (this library carries the "Game" framework), listed with the other
// libraries' banners at start-up.
char const* GetGameLibConfig();

class NEntityFactory {
public:
    // What the factory asks of the application object. A null member does nothing (and compares equal,
    // seeds 0, reads the time as 0).
    struct GameHooks {
        void (*onPostSerializeEntity)(NEntity* entity);                 // after a restore (every build) or a save
        void (*onPreSerializeEntity)(NEntity* entity, bool staying);   // before a save; staying false when destroying
        void (*onEntitySerialDataLoaded)(NEntity* entity, NSerialDataPackage const& package);  // a loaded save brings its package
        int (*compareEntitiesForSave)(NEntity* const* a, NEntity* const* b);  // negative: a saved first
        uint32_t (*getFixedTimeSeed)();                                 // the session's fixed time seed
        float (*getInterpolatedGameTime)();                             // game time of the frame being drawn, seconds
        // What the components ask of the application (null: not paused, no camera, time 0, no shake).
        bool (*isGamePaused)();                                         // a menu is open or queued, or the game paused
        float (*getGameTime)();                                         // sum of the fixed steps run, seconds
        NCamera* (*getCamera)();                                        // the game's camera
        NCamera* (*getDefaultCameraForComponents)();                    // the camera that camera components bind to
        NCamera* (*getCameraForPass)(NHashedString passName);           // the camera drawing that pass
        float (*getScreenShake)();                                      // "Accessibility" / "ScreenShake": 0 switches shakes off
        NEntity* (*findNamedEntity)(NHashedString name);                // the application's persistent entity of that name
        float (*getFlashing)();                                         // "Accessibility" / "Flashing": 0 freezes damage flashes; null: 1
    };

    static void SetGameHooks(GameHooks const& hooks);
    static GameHooks const& GetGameHooks();

    // What the factory asks of the engine's components, which sit above this layer and install these
    // with their creators. A null member answers as for an entity without such a component: never dead,
    // nothing to do once loaded.
    struct ComponentHooks {
        bool (*isDead)(NEntity* entity, bool& permanent);  // marked deleted; permanent: the deletion is saved
        // Once the saved state is restored and the post-serialize hook ran, before each component's
        // post-build: the script's "OnFullyLoaded" blocks, then the respawn component keeps the definitions
        // (when there are any).
        void (*onFullyLoaded)(NEntity* entity, NUtilVector<NHashedString> const& definitions, NHandle context, bool restored);
    };

    static void SetComponentHooks(ComponentHooks const& hooks);
    static ComponentHooks const& GetComponentHooks();

    // Null when a definition file is missing, the entity was saved dead, or no creator knows the class
    // (logged). guid kNoGUID: the definitions' "GUID" block decides. An instance file ("EntInst"
    // "Template") is built over its template's definition file; the entity records only the given files.
    static NEntity* BuildEntity(NUtilVector<NHashedString> const& definitions, NHashedString className, NHandle context, unsigned int guid);
    // The class named by the definitions' last "Class" block, else T. An entity that comes out of another
    // class is destroyed at once and null returned.
    template <class T>
    static T* BuildEntity(NUtilVector<NHashedString> const& definitions, NHandle context, unsigned int guid) {
        NEntity* const entity = BuildEntity(definitions, ClassNameFromDefinitions(definitions, T::StaticGetClassName()), context, guid);
        T* const typed = Cast<T>(entity);
        if (entity != nullptr && typed == nullptr) DestroyMistypedEntity(entity, T::StaticGetClassName());
        return typed;
    }
    template <class T>
    static T* BuildEntity(NHashedString definition, NHandle context, unsigned int guid) {
        NUtilVector<NHashedString> definitions;
        definitions.push(definition);
        return BuildEntity<T>(definitions, context, guid);
    }

    static bool AllowEntityCreation(NUtilVector<NHashedString> const& definitions, unsigned int guid);
    // True, with missing the first such file, when a file of the list does not exist (or cannot be read):
    // the reason BuildEntity gives none, which a caller that knows what it was building can report.
    static bool FindMissingDefinition(NUtilVector<NHashedString> const& definitions, NHashedString& missing);
    static unsigned int FindGUIDInDefinitions(NUtilVector<NHashedString> const& definitions, unsigned int guid);  // kNoGUID when none
    static void FinishEntityCreation(NEntity* entity, NUtilVector<NHashedString> const& definitions, NHandle context);
    static NHashedString ClassNameFromDefinitions(NUtilVector<NHashedString> const& definitions, NHashedString fallback);
    static void GetTemplateDefFiles(NUtilVector<NHashedString> const& definitions, NUtilVector<NHashedString>& templates);

    static void SaveEntity(NEntity* entity);
    static bool AllowEntitySerialization(NEntity* entity);
    static void SaveEntityWithHooks(NEntity* entity);
    static void SaveAllEntities();
    static void DestroyEntity(NEntity* entity);  // saves, then deletes at once; null does nothing
    static void DestroyAllEntities();            // every live entity, in no defined order (shutdown)

    static NEntity* FindEntityByGUID(unsigned int guid);  // kNoGUID finds an entity recorded without one
    static void FindEntitiesByTag(NHashedString tag, NUtilVector<NHandle>& out);  // live, not dead, in the order they were built
    static bool HasTag(NUtilVector<NHashedString> const& definitions, NHashedString blockName);  // a root names the block
    static uint32_t GetLiveEntityCount();
    static void GetLiveEntities(NUtilVector<NEntity*>& out);  // out = every live entity, in the order they were built
    static bool IsLive(NEntity const* entity);

    static void OnEntitySerialDataLoaded(NEntity* entity, NSerialDataPackage const& package);
    // The save-data store's hook: the live entity of that GUID, when there is one, hears of its package.
    static void HandleEntityDataLoaded(unsigned int guid, NSerialDataPackage const& package);

    static void RegisterEntityCreator(NEntityCreator creator);  // appended; asked in registration order
    static NEntity* CreateEntityOfClass(NHashedString className);
    // Forgets both creator lists, the component hooks and the game hooks (the application's shutdown).
    static void ClearRegistries();

private:
    static void DestroyMistypedEntity(NEntity* entity, NHashedString wanted);
};

void RegisterComponentCreator(NComponentCreator creator);  // appended; asked in registration order
NDefinedComponent* CreateComponentWithCreators(NEntity* entity, NHashedString name);  // first non-null answer
void BuildComponentsFromDefinitions(NEntity* entity, NUtilVector<NHashedString> const& definitions);
