// Shared set-up of the health tests: entities built from definitions through the engine's creators, an
// attacker on the player's side, a driven game clock and "Flashing" setting, and the sub-palettes the
// damage flashes name, each with its own first colour so that a sprite's colours tell which one shows.
#pragma once

#include <string>

#include "DamageInstance.h"
#include "NBasingComponent.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NSubPalMgr.h"
#include "engine/entity/EntityTestSupport.h"

namespace HealthTest {

inline float& Clock() {
    static float now = 0.0f;
    return now;
}
inline float& Flashing() {
    static float flashing = 1.0f;
    return flashing;
}
inline float ClockTime() { return Clock(); }
inline float FlashingValue() { return Flashing(); }

// The sub-palettes by the first colour they give a sprite.
struct Colour {
    char const* name;
    uint32_t key;
};
constexpr Colour kColours[] = {{"Own", 0x0000AA}, {"Orange", 0x0000B1}, {"Blue", 0x0000B2},        {"Red", 0x0000B3},
                               {"Dying Boss 1", 0x0000C1}, {"Dying Boss 2", 0x0000C2}, {"Dying Boss 3", 0x0000C3}};

// Links the child to the parent both ways, as a contact would, without the checks of a real contact:
// the tests build chains (and a loop) that basing itself would refuse.
inline void LinkBase(NEntity* child, NEntity* parent) {
    NBasingComponent* const c = child->GetComponent<NBasingComponent>();
    NBasingComponent* const p = parent->GetComponent<NBasingComponent>();
    NBasingComponent* const old = c->BaseParent != nullptr ? c->BaseParent->GetComponent<NBasingComponent>() : nullptr;
    if (old != nullptr) old->BasedChildren.eraseElement(child);
    c->BaseParent = parent;
    if (p != nullptr && !p->BasedChildren.contains(child)) p->BasedChildren.push(child);
}

inline char const* ColourShown(uint32_t key) {
    for (Colour const& c : kColours) {
        if (c.key == key) return c.name;
    }
    return "?";
}

class Fixture : public EntityTest::Fixture {
protected:
    int definitions = 0;

    void SetUp() override {
        EntityTest::Fixture::SetUp();
        Clock() = 0.0f;
        Flashing() = 1.0f;
        NEntityFactory::GameHooks hooks = {};
        hooks.getInterpolatedGameTime = &ClockTime;
        hooks.getFlashing = &FlashingValue;
        NEntityFactory::SetGameHooks(hooks);
        for (Colour const& c : kColours) g_SubpaletteTable.insert(NSubpalette(c.key, 0, 0), NHashedString(c.name));
    }
    void TearDown() override {
        for (Colour const& c : kColours) g_SubpaletteTable.remove(NHashedString(c.name));
        NHealthComponent::GlobalDamageHooks.functions.setSize(0);
        EntityTest::Fixture::TearDown();
    }

    // An entity built from one definition of the given XML.
    NEntity* Make(std::string const& xml) {
        std::string const name = "health" + std::to_string(definitions++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        return NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // An enemy with every companion the damage pipeline touches, and the given health block.
    NEntity* MakeEnemy(std::string const& healthBlock) {
        return Make("<Allegiance Name=\"Enemy\"/>" + healthBlock +
                    "<Sprite Subpalette=\"Own\"/>"
                    "<Anim><Sequence Name=\"Walk\"/><Sequence Name=\"Ouch\"/><Sequence Name=\"OuchLoop\"/></Anim><AI/><Spatial/><Renderable/><Delete/>"
                    "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>");
    }
    NEntity* MakeAttacker() { return Make("<Allegiance Name=\"Player\"/>"); }

    static DamageInstance Blow(NEntity* attacker, float damage) {
        DamageInstance blow;
        blow.Instigator = attacker != nullptr ? attacker->GetHandle() : NHandle();
        blow.Causer = blow.Instigator;
        blow.Damage = damage;
        return blow;
    }
};

}  // namespace HealthTest
