#pragma once
// Flying enemies that hunt the player across the room: the owner accelerates toward the player's x,
// its horizontal speed capped, its facing turned with its travel, while it bobs 12 pixels up and down
// by its own clock of fixed steps through a phase of its own, so that flyers bob together in rate but out
// of step. Only the velocity and acceleration are set here; the actor entity integrates them (and applies
// knockback first) through Fly, which holds the owner inside the room area and turns it back where a wall
// or the area's edge cuts its swing short. The bob's clock is the flyer's own: it starts at zero when the
// flyer is made and counts the fixed steps it has been through, and is saved, so that a flyer bobs alike
// whatever the program did before it: made live, during a recording or during its replay, or restored.
// Flyers keep out of step with each other by their phases, drawn once per entity and saved. The line the bob
// swings about is the height the flyer was made at (moved into the open air of its column), taken at its
// first step and saved, and a bob cut short by a tile comes back to it. Main thread only.

#include "NHashedString.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"

class NSpatialComponent;
struct SpatialState;

class FlyingComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(FlyingComponent, NSerialComponent)
public:
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kBobHeight = 12.0f;  // pixels either side of the line
    static constexpr float kBobRate = 3.0f;     // radians per second of game time (a 2.09 s period)

    NHashedString RNG;                 // "RNG": the owner's random stream for the phase
    bool bNeedsPhaseShiftInit = true;  // saved: the phase is still to be drawn
    float PhaseShift = 0.0f;           // saved: radians
    float AccRate = 128.0f;            // "AccRate": toward the player, pixels per second squared
    float VelCap = 128.0f;             // "VelCap": largest horizontal speed
    float MinDist = 48.0f;             // "MinDist": within this of the player the acceleration is kept (one without any takes a course)
    bool bActive = true;               // saved: hunts and bobs
    // Not saved; set by a lock the flyer holds (EventLockHolderComponent): its line comes down (or up) to
    // the player's height, so that a room it keeps shut can be cleared with a sword, as far as its bob
    // stays clear of the tiles above and below. A free flyer keeps the height it started at.
    bool bComesToPlayerHeight = false;
    static constexpr float kHeightFollowSpeed = 24.0f;  // pixels per second the line moves
    static constexpr float kHeightAim = 6.0f;           // the line's aim above the player's centre, in the sword's reach
    // Saved ("Line", "bLineKnown"): the line the bob swings about, taken at the flyer's first step (the
    // place it was made at; after a new phase, its place less its bob) and moved into the open air of its
    // column (see LineInOpenSpan). A flyer off its bob when saved, held by a ceiling, would take a line off
    // by as much again from its saved place. A save without the line takes it anew.
    float Line = 0.0f;
    bool bLineKnown = false;
    // Saved ("BobTime", "bBobTimeKnown"): the seconds the bob has run, the sum of the fixed steps the
    // flyer has been through since it was made. A save without it (or with a damaged one) starts the clock
    // again at zero. The program's own clock must not seed it: that counts from the program's start, which a
    // recording does not hold, so a flyer made during a recording bobbed otherwise in each replay.
    float BobTime = 0.0f;
    bool bBobTimeKnown = false;
    // Not saved: made anew (not restored) and not yet stepped; the shift its build added to its place, and
    // that place. Whoever makes a flyer may place it only after its build (the generator stands it on its
    // spawn point), where the shift is lost: its first step puts it at its level plus that shift.
    bool bMadeAnew = false;
    float FirstShift = 0.0f;
    NVec3 ShiftedTo;
    // Not saved: where a wall or the room area's edge last turned the flyer back, and the way it turned
    // (+1 right, -1 left, 0 none). Within MinDist of that place it keeps on away, as past the hero, so that
    // a hero beyond the wall, whose pull would press it straight back, does not hold it there: it swings
    // out and comes back as at the far end of its swing.
    float TurnedAt = 0.0f;
    float TurnedWay = 0.0f;
    // A flyer off its bob (a tile cut it short) comes back at this rate per pixel off, and no faster than
    // its bob at its quickest, so that it eases back rather than jump.
    static constexpr float kLineReturnRate = 3.0f;    // per second
    static constexpr float kLineReturnSpeed = 36.0f;  // pixels per second
    // Two flyers nearer than this on both axes, their horizontal speeds this close and their bobs in step
    // this near, move as one and would be drawn as one for as long as they meet.
    static constexpr float kOneSpot = 1.0f;         // pixels
    static constexpr float kOneSpeed = 1.0f;        // pixels per second
    static constexpr float kInStep = 0.1f;          // radians of phase
    // The least |cos| of the bob's angle at which a flyer turns its bob back: nearer the bob's top or
    // bottom the turned bob would still run almost in step with the other's (with |cos| at least 0.5 the angle
    // lies at least a twelfth of a turn from the top or bottom, so the two are a sixth of a turn apart at least).
    static constexpr float kLeastTurnCosine = 0.5f;

    explicit FlyingComponent(EEnforcement enforcement = kEnforce);
    ~FlyingComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // draws the phase once
    NHashedString GetSerialDataTag() override;                          // "Flying"
    void WriteSerialData(NDefFileNode& block) override;

    void Tick(uint8_t group, float step) override;  // fixed step while active: pursuit and bob
    void PostTick(uint8_t, float) override {}

    // Draws the bob phase and moves the owner onto its bob (the action "initflying" too).
    void InitPhaseShift();
    // The owner's step (the spatial component's integration), then, while active: a step that carried its
    // body out through an edge of the room area is held at that edge (one already outside may only come
    // back in); one cut short at a side, by that edge or by a wall, turns back.
    void Fly(NSpatialComponent& spatial, float dt);
    // One step's steering of a flyer in `state` after a quarry at `quarry`: the pursuit's pull and the
    // speed's cap across, the bob about its line (which comes to the quarry's height where the flyer comes
    // down) up and down; a flyer made anew first stands at its level plus its build's shift. facesRight: the
    // way it takes a course when nothing else gives one.
    void Steer(SpatialState& state, NVec3 const& quarry, bool facesRight, double angle, float step);
    // A step across from `from`, planned to end at `planned`, ended at `made`: cut short by more than half,
    // the flyer turns back as at the far end of its swing, and keeps on away for MinDist from there.
    void TurnBackIfCut(float from, float planned, float made, NVec3& velocity, NVec3& acceleration);
    static float BobAngle(float gameTime, float phase);  // 3 T + phase, in single precision
    // The bob's clock: the seconds of fixed steps since the flyer was made (or since a save that kept no clock).
    float BobClock() const;

private:
    // Whether a flyer made anew, now at `at`, was placed anew since its build shifted it.
    bool PlacedAnew(NVec3 const& at) const;
    // The line of a flyer made anew, now at `at`: the height it was made at (its place less the shift its
    // build added, unless it was placed anew since), moved into the open air of its column.
    float LineAtMadeHeight(NVec3 const& at) const;
    // The open span of rows (top and bottom, pixels) about the height `about` in the column a body of
    // those half extents covers at x, in the current room's tiles: rows no tile stops the flyer in (rock,
    // crumbling tiles, spikes), below it ending on a ledge's or a ladder's top too. A height inside tiles
    // looks for the nearest open row. False with no world, or with no open row within a room's height.
    static bool OpenSpan(float x, float about, NVec3 const& half, float& top, float& bottom);
    // The line nearest `wanted` about which a body of half height halfY bobs clear of the span's top and
    // bottom; the span's middle where the span is too short for the whole bob.
    static float LineInOpenSpan(float wanted, float top, float bottom, float halfY);
    // `wanted` placed in the open span about the height `about` of the owner's column at x (as it is
    // where no span is found).
    float LineInOpenAir(float wanted, float x, float about) const;
    // Another active flyer stands on the owner's spot, moving with it and bobbing in step.
    bool MovesAsOneWithAnother(NSpatialComponent const& spatial) const;
};
