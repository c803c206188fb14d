/*
 * Keeps a handle to the entity that answers for the owner and follows such handles from one
 * handler component to the next. SetHandler shortens the chain when a handler is assigned by
 * skipping pass-through entities, while ResolveHandler walks whatever chain exists at the time of
 * the call and stores nothing. Both walks remember the components they passed, so a ring ends
 * them. Definitions and saves set the handle directly, without SetHandler's skipping.
 */
#include "NHandlerComponent.h"

#include "NEntity.h"

namespace {

NHashedString const& MyHandlerKey() {
    static NHashedString const key("MyHandler");
    return key;
}

NHandlerComponent* HandlerComponentOf(NHandle h) { return CastRelated<NHandlerComponent>(h.GetObject()); }

}  // namespace

NHandlerComponent::NHandlerComponent(EEnforcement enforcement) : NSerialComponent(enforcement), handler(), passThrough(false) {}

NHandlerComponent::~NHandlerComponent() { handler = NHandle(); }

void NHandlerComponent::SetHandler(NHandle h) {
    // The components already passed: a chain of pass-throughs that comes back must not spin.
    NUtilVector<NHandlerComponent const*> passed;
    passed.push(this);
    for (;;) {
        // Stored before the test, so the field holds the last handle reached however the walk
        // ends. Given B, a pass-through whose handler is C, it holds B first and then C.
        handler = h;
        NHandlerComponent* const next = HandlerComponentOf(h);
        if (next == nullptr || !next->passThrough || passed.contains(next)) return;
        passed.push(next);
        h = next->handler;
    }
}

NHandle NHandlerComponent::ResolveHandler() const {
    NUtilVector<NHandlerComponent const*> passed;
    NHandlerComponent const* current = this;
    passed.push(current);
    for (;;) {
        // An empty or dead handler makes the current component's owner the answer, which on the
        // first round is this component's own entity.
        if (current->handler.GetObject() == nullptr) {
            return current->owner != nullptr ? current->owner->GetHandle() : NHandle();
        }
        NHandlerComponent const* const next = HandlerComponentOf(current->handler);
        if (next == nullptr || passed.contains(next)) return current->handler;
        passed.push(next);
        current = next;
    }
}

void NHandlerComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    ReadEZHandle(node, MyHandlerKey(), handler);
    static NHashedString const passThroughKey("PassThrough");
    if (node.keys.contains(passThroughKey)) passThrough = node.GetKeyValue(passThroughKey).ToBool();
}

NHashedString NHandlerComponent::GetSerialDataTag() {
    static NHashedString const StdTagHandler("Handler");
    return StdTagHandler;
}

void NHandlerComponent::WriteSerialData(NDefFileNode& block) { WriteEZHandle(block, MyHandlerKey(), handler); }
