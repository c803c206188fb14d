#pragma once
// The static facade through which entities are built and destroyed. So far it destroys them; building
// from definition files, the entity-class creators and the GUID registry join it with the entity
// framework.

class NEntity;

// The game library's build banner (this library carries the "Game" framework), listed with the other
// libraries' banners at start-up.
char const* GetGameLibConfig();

class NEntityFactory {
public:
    // Destroys the entity with its components (null does nothing). Once entities carry GUIDs, the GUID is
    // linked with the entity's handle here first, so saved references keep resolving. The caller clears
    // its own references afterwards.
    static void DestroyEntity(NEntity* entity);
};
