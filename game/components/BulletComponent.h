#pragma once
// A turret: any number of bullet streams, each firing one entity of "Bullet.ndd" every Rate seconds from
// the owner's position, in a fixed direction and at a fixed speed, with an optional downward pull and a
// bounce count handed to the bullet as its datum "Bounces". The bullets are on their own once fired.
// A turret never shoots at a player who cannot see it: while it stands outside the game camera's view, or
// while a boss is being introduced, its streams hold (their timers wait), so every shot starts on screen
// and none flies during an intro. Nothing is saved: a rebuilt turret starts each stream again from its
// phase. Main thread only.

#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NUtilVector.h"
#include "NVec3.h"

// One "Stream" child of the definition.
struct BulletStream {
    float Timer = 0.0f;    // seconds until the next shot; starts at Phase
    float Rate = 0.0f;     // "Rate": seconds between shots; a stream without a positive rate fires once
    float Phase = 0.0f;    // "Phase": delay before the first shot
    float Speed = 0.0f;    // "Speed": pixels per second
    float Angle = 0.0f;    // "Angle": degrees counterclockwise on screen from +x (90 is up)
    float Gravity = 0.0f;  // "Gravity": the bullet's acceleration along +y (down)
    int Bounces = 0;       // "Bounces": the bullet's datum of that name
    bool bSpent = false;   // a stream without a positive rate has fired its one shot
};

class BulletComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(BulletComponent, NSerialComponent)
public:
    NUtilVector<BulletStream> streams;  // in definition order

    explicit BulletComponent(EEnforcement enforcement = kEnforce);
    ~BulletComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // appends the node's streams
    NHashedString GetSerialDataTag() override;                              // "Bullet"
    void WriteSerialData(NDefFileNode&) override {}

    void Tick(uint8_t group, float step) override;  // fixed step: counts the streams down and fires
    void PostTick(uint8_t, float) override {}

    static NHashedString const& BulletDefinition();  // "Bullet.ndd"
    // Whether the turret at that position holds its fire: out of the view the fixed steps keep (never the
    // camera as drawn), or while a boss's entrance holds every shooter's fire (counted in fixed steps).
    // Without a step view or intro link nothing holds it.
    static bool HoldsFire(NVec3 const& position);

private:
    void Fire(BulletStream const& stream, float x, float y);
};
