#pragma once
// A game object: a set of components keyed by class name. The entity owns its components; one
// component may stand under several names (its own class name and the names of bases it was found by).

#include "NComponent.h"
#include "NHashedString.h"
#include "NRTTIBase.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NEntity : public NRTTIBase {
    N_DECLARE_RTTI(NEntity, NRTTIBase)
public:
    NUtilMap<NComponent*, NHashedString> components;  // by class name; owned
    NUtilVector<NHashedString> defFiles;              // definition files the entity was built from
    NUtilVector<NHashedString> templateDefFiles;      // template definition files named in them

    // Told of every entity as its destruction begins (the entity factory installs it, so that an entity
    // deleted without it leaves its live-entity map too); null: nobody.
    static void (*onDeleted)(NEntity* entity);

    explicit NEntity(EEnforcement enforcement = kEnforce);
    ~NEntity() override;            // deletes every component exactly once
    virtual void PostBuildEntity(); // called once all components are built; empty here
    void DestroyAllComponents();    // deletes every component once and empties the map; the entity stays

    // The component of class T or derived from it, or null. A component found through a base name
    // is registered under T's name too, so the next lookup is direct.
    template <class T>
    T* GetComponent() { return Cast<T>(GetComponentByName(T::StaticGetClassName())); }

    // The same by class name: the entry under the name, else the first component in key order whose
    // IsA accepts the name (then registered under it); null when none. (A component written into the map
    // by hand over a name it already holds is seen once the entity's stamp changes; see ComponentsStamp.)
    NComponent* GetComponentByName(NHashedString className);

    // The component of class T (or derived from it); a new T is made, owned and attached when there is
    // none. Never makes a second one.
    template <class T>
    T* AddComponent() {
        if (T* const existing = GetComponent<T>()) return existing;
        T* const component = new T(kEnforce);
        ++componentsChanged;
        components.insert(component, T::StaticGetClassName());
        component->SetOwner(this);
        return component;
    }

    // Find-or-add: the creator the component registries store for each class.
    template <class T>
    T* TryAddComponent() {
        if (T* const existing = GetComponent<T>()) return existing;
        return AddComponent<T>();
    }

    // Appends one entry per entry of the component map, in map order (a component filed under several
    // names comes once per name); the list is not emptied first.
    void FillOutComponentList(NUtilVector<NComponent*>& list) const;

    // Keeps copies of the definition list and of its template list (the factory reads the templates,
    // which needs the definition files).
    void BeginProperCreation(NUtilVector<NHashedString> const& definitions, NUtilVector<NHashedString> const& templates);

    // Differs from every earlier answer once a component may have come or gone (added, filed under a new
    // name, the map cleared or written into): a pointer to a component kept with the stamp it was found
    // under is still good while the stamp stays. For hot look-ups (the collision space's pair filter).
    uint64_t ComponentsStamp() const { return (static_cast<uint64_t>(componentsChanged) << 32) | components.count; }

    // The most names a miss is remembered for at once; more start the list again.
    static constexpr uint32_t kMaxRememberedMisses = 16;

private:
    // Names no component answered, while the map holds missedAtCount entries. Asking every step after a
    // component the entity lacks (a spawner looking for tags on every live entity) then costs one search
    // of the map instead of an IsA of every component. Components come and go only with the map's count
    // changing (added under a new name, the map cleared), which forgets them. (A component written by hand
    // over an existing name is seen by its name, not by the names missed before.)
    NUtilVector<NHashedString> misses;
    uint32_t missedAtCount;
    uint32_t componentsChanged = 0;  // counts additions and removals; see ComponentsStamp
    // The last answers of GetComponentByName, by a hash of the name, good while the stamp stays: the
    // collision code asks an entity for the same few components for every pair and contact it meets, and an
    // actor's step asks its own for a dozen more (movement input, basing, flashing), so the table holds that many.
    struct RecentLookup {
        bool used = false;
        uint32_t name = 0;
        uint64_t stamp = 0;
        NComponent* component = nullptr;
    };
    static constexpr uint32_t kRecentLookups = 16;
    RecentLookup recentLookups[kRecentLookups];

    NComponent* FindComponentByName(NHashedString className);  // the search behind GetComponentByName
};

// A component of an entity kept by another object, found by class name again only when the entity's
// stamp says its components may have changed.
class NComponentLink {
public:
    // The entity's component of the class, or null.
    NComponent* Get(NEntity* entity, NHashedString className) {
        if (entity == nullptr) return nullptr;
        uint64_t const stamp = entity->ComponentsStamp();
        if (entity != of || stamp != at) {
            found = entity->GetComponentByName(className);
            // The look-up itself may file the component under the name: the stamp after it is the one kept.
            of = entity;
            at = entity->ComponentsStamp();
        }
        return found;
    }

private:
    NEntity* of = nullptr;
    uint64_t at = 0;
    NComponent* found = nullptr;
};

// From an entity or a component to a related object of class T: the object itself when it is a T; for a
// component class, the entity's component (through the owner for a component); for an entity class, the
// owning entity of a component. Null otherwise. (A collision shape leads to its entity through its
// controller: that look-up is ResolveComponent<T> of the collision library, which the core cannot see.)
template <class T>
T* CastRelated(NRTTIBase* object) {
    if (object == nullptr) return nullptr;
    if (T* const self = Cast<T>(object)) return self;
    if (std::is_base_of<NComponent, T>::value) {
        if (NEntity* const entity = Cast<NEntity>(object)) return Cast<T>(entity->GetComponentByName(T::StaticGetClassName()));
        if (NComponent* const component = Cast<NComponent>(object)) {
            return component->owner != nullptr ? Cast<T>(component->owner->GetComponentByName(T::StaticGetClassName())) : nullptr;
        }
        return nullptr;
    }
    if (std::is_base_of<NEntity, T>::value) {
        if (NComponent* const component = Cast<NComponent>(object)) return Cast<T>(component->owner);
    }
    return nullptr;
}
