#pragma once
// The root of every engine object: a run-time class name with an is-a test along the chain of primary
// base classes, and a weak handle registered for the object's lifetime.
//
// Every class of the hierarchy declares its name and its primary base with one line at the top of
// its body:
//
//     class NWalkComponent : public NComponent, public NTickableGameFixed {
//         N_DECLARE_RTTI(NWalkComponent, NComponent)
//     public:
//         ...
//     };
//
// The macro declares StaticGetClassName (the class's own name, hashed case-insensitively on first
// call and kept in a function-local static named <Class>String), StaticIsA (own name, else the
// base's StaticIsA), and overrides GetClassName and IsA. It leaves the access at public. Name only
// the primary base: mix-ins such as the tickable bases stay outside the chain. A class that does not
// use the macro answers with its base's name, and Cast to it does not compile.

#include <type_traits>

#include "NEnforcer.h"
#include "NHandle.h"
#include "NHashedString.h"

#define N_DECLARE_RTTI(ClassName, BaseName)                                                              \
public:                                                                                                  \
    typedef ClassName RTTIClass;                                                                         \
    static NHashedString StaticGetClassName() {                                                          \
        static NHashedString const ClassName##String(#ClassName);                                        \
        return ClassName##String;                                                                        \
    }                                                                                                    \
    static bool StaticIsA(NHashedString name) { return name == StaticGetClassName() || BaseName::StaticIsA(name); } \
    NHashedString GetClassName() const override { return StaticGetClassName(); }                       \
    bool IsA(NHashedString name) const override { return StaticIsA(name); }

class NRTTIBase : private NEnforcer {
public:
    typedef NRTTIBase RTTIClass;

    NHandle handle;  // taken at construction, released at destruction

    explicit NRTTIBase(EEnforcement enforcement = kEnforce);  // registers the object in the handle table
    virtual NHashedString GetClassName() const;                // the dynamic class's StaticGetClassName
    virtual bool IsA(NHashedString name) const;                // the dynamic class's StaticIsA
    virtual ~NRTTIBase();                                      // every handle of the object resolves to null from here on

    static NHashedString StaticGetClassName();  // "NRTTIBase"
    static bool StaticIsA(NHashedString name);  // "NRTTIBase" or "NEnforcer": the end of every chain

    NHandle GetHandle() const { return handle; }

    // An object is one identity with one handle: a copy would share the handle and leave it dangling.
    NRTTIBase(NRTTIBase const&) = delete;
    NRTTIBase& operator=(NRTTIBase const&) = delete;
};

// The object as a T when it is one (its IsA accepts T's name), else null; null gives null. It never
// looks into an entity's components (NEntity::GetComponent does).
template <class T>
T* Cast(NRTTIBase* object) {
    static_assert(std::is_same<typename T::RTTIClass, T>::value, "the class lacks N_DECLARE_RTTI");
    if (object == nullptr || !object->IsA(T::StaticGetClassName())) return nullptr;
    return static_cast<T*>(object);
}

template <class T>
T const* Cast(NRTTIBase const* object) {
    static_assert(std::is_same<typename T::RTTIClass, T>::value, "the class lacks N_DECLARE_RTTI");
    if (object == nullptr || !object->IsA(T::StaticGetClassName())) return nullptr;
    return static_cast<T const*>(object);
}
