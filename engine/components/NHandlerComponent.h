#pragma once
// Which entity answers for this one: entities made by another (spawned, or spawned by an animation event)
// answer to their maker, and code that needs the responsible party (the instigator of a damage record)
// asks for the resolved handler. A pass-through entity hands on its own handler to whoever is given it
// as handler. The handler is saved ("MyHandler", as the GUID of its entity); the pass-through flag comes
// only from definitions.

#include "NSerialComponent.h"

class NHandlerComponent : public NSerialComponent {
    N_DECLARE_RTTI(NHandlerComponent, NSerialComponent)
public:
    NHandle handler;   // the entity that answers for this one; null: none
    bool passThrough;  // "PassThrough": who is given this entity as handler takes its handler instead

    explicit NHandlerComponent(EEnforcement enforcement = kEnforce);
    ~NHandlerComponent() override;

    // Stores h, then follows pass-through entities along their handlers: the first entity of the chain that
    // is not a pass-through (or has no handler component, or is gone) is stored. A chain that comes back to
    // a component already passed stops there.
    void SetHandler(NHandle h);
    NHandle GetHandler() const { return handler; }
    // The entity that finally answers: along the handler components of the chain, pass-through or not,
    // until one whose handler is empty or gone (it answers for itself) or an entity without a handler
    // component. A chain that loops answers with the entity at which it closes. Without any handler: the
    // owner's handle (null without an owner).
    NHandle ResolveHandler() const;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "MyHandler" (EZNode), "PassThrough"
    NHashedString GetSerialDataTag() override;  // "Handler"
    void WriteSerialData(NDefFileNode& block) override;  // "MyHandler"; the flag is not written
};
