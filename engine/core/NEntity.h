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

    explicit NEntity(EEnforcement enforcement = kEnforce);
    ~NEntity() override;            // deletes every component exactly once
    virtual void PostBuildEntity(); // called once all components are built; empty here

    // The component of class T or derived from it, or null. A component found through a base name
    // is registered under T's name too, so the next lookup is direct.
    template <class T>
    T* GetComponent() { return Cast<T>(GetComponentByName(T::StaticGetClassName())); }

    // The same by class name: the entry under the name, else the first component in key order whose
    // IsA accepts the name (then registered under it); null when none.
    NComponent* GetComponentByName(NHashedString className);
};
