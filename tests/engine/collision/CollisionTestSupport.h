// Test doubles for the collision tests: a controller that places shapes where a test says, a blocking
// segment wall, and a tile-like collision of our own standing in for the world's tile grid (a grid of
// 8-unit tiles whose type names travel with the contacts, some of them non-blocking hints).
#pragma once

#include <cmath>
#include <vector>

#include "NCollisionInstance.h"
#include "NCollisionInterfaceController.h"
#include "NHashedString.h"

// Places a shape; counts the calls the space makes into it.
class TestController : public NCollisionInterfaceController {
public:
    NVec3 position;
    NQuaternion rotation;
    NVec3 scale{1.0f, 1.0f, 1.0f};
    NRTTIBase* owner = nullptr;
    int adjustContactCalls = 0;
    float lateralScalar = 0.0f;  // what AdjustResponseScalars hands back
    float verticalScalar = 0.0f;

    TestController() = default;
    explicit TestController(NVec3 const& p) : position(p) {}

    NVec3 GetPosition() override { return position; }
    NQuaternion GetRotation() override { return rotation; }
    NVec3 GetScale() override { return scale; }
    NRTTIBase* GetCollisionOwner() override { return owner; }
    void AdjustContact(NCollisionResult&) override { ++adjustContactCalls; }
    void AdjustResponseScalars(float* lateral, float* vertical, bool) override {
        *lateral = lateralScalar;
        *vertical = verticalScalar;
    }
};

inline bool AnswerTrue(NCollisionInterface*, NCollisionInterface*) { return true; }
inline bool AnswerFalse(NCollisionInterface*, NCollisionInterface*) { return false; }

// Makes an instance block (and ping) everything.
inline void MakeBlocking(NCollisionInstance& shape) {
    shape.blockList.functions.push(&AnswerTrue);
    shape.respondList.functions.push(&AnswerTrue);
}

// Makes an instance report touches without blocking.
inline void MakeTouchOnly(NCollisionInstance& shape) {
    shape.blockList.functions.push(&AnswerFalse);
    shape.respondList.functions.push(&AnswerTrue);
}

// One-sided segments given in world space, offered to every mover.
class SegmentWall : public NCollisionInstance {
public:
    std::vector<NExpandedCollision> segments;
    TestController placement;  // at the origin: segments are already in world space

    SegmentWall() {
        SetController(&placement);
        MakeBlocking(*this);
    }
    void Add(NVec3 const& a, NVec3 const& b) { segments.push_back(NExpandedCollision::MakeSegment(a, b)); }

    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface*, NCollisionInterface*,
                                 NAABB const&) override {
        for (NExpandedCollision const& s : segments) out.push(s);
        return true;
    }
    bool TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) override { return false; }
    NAABB GetLocalBounds() override { return NAABB(NVec3(-10000.0f, -10000.0f, -10000.0f), NVec3(10000.0f, 10000.0f, 10000.0f)); }
};

// A tile-like collision: rows of text, one character per 8-unit tile ('#' solid, 'e' a hint edge that
// only reports touches, '.' empty). Every solid or hint tile offers its four sides with its type as the
// surface; blocking and pinging are answered by the contact's surface, as the world's tiles do. Hint
// tiles ask to be tested again within one sweep; with dropRepeats set they leave out the elements they
// already reported (as the world's tiles must), without it they report the same hint for ever.
class TileCollisionStandIn : public NCollisionInstance {
public:
    static constexpr float kTile = 8.0f;
    std::vector<char const*> rows;
    TestController placement;
    bool dropRepeats = true;
    NHashedString const solid{"PM_XTT_Solid"};
    NHashedString const hintEdge{"PM_XTT_HintEdge"};

    explicit TileCollisionStandIn(std::vector<char const*> r) : rows(r) { SetController(&placement); }

    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out, NCollisionInterface*,
                                 NCollisionInterface*, NAABB const& bounds) override {
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; rows[y][x] != '\0'; ++x) {
                char const c = rows[y][x];
                if (c != '#' && c != 'e') continue;
                float const x0 = static_cast<float>(x) * kTile, y0 = static_cast<float>(y) * kTile;
                if (x0 > bounds.max.x || x0 + kTile < bounds.min.x || y0 > bounds.max.y || y0 + kTile < bounds.min.y) continue;
                NVec3 const k[4] = {NVec3(x0, y0, 0), NVec3(x0 + kTile, y0, 0), NVec3(x0 + kTile, y0 + kTile, 0), NVec3(x0, y0 + kTile, 0)};
                for (int i = 0; i < 4; ++i) {
                    NExpandedCollision side = NExpandedCollision::MakeSegment(k[i], k[(i + 1) % 4]);
                    side.surface = c == '#' ? solid : hintEdge;
                    side.value = static_cast<uint32_t>(y * 1000 + x * 4 + static_cast<size_t>(i));  // which side of which tile
                    if (dropRepeats && AlreadyReported(contactsSoFar, side)) continue;
                    out.push(side);
                }
            }
        }
        return true;
    }
    bool TestOverlapAt(NCollisionInterface*, NVec3 const& p, NCollisionInterface*, NUtilVector<NCollisionResult>& out) override {
        int const x = static_cast<int>(std::floor(p.x / kTile)), y = static_cast<int>(std::floor(p.y / kTile));
        if (y < 0 || x < 0 || static_cast<size_t>(y) >= rows.size()) return false;
        for (int i = 0; i <= x; ++i) {
            if (rows[y][i] == '\0') return false;
        }
        if (rows[y][x] != '#' && rows[y][x] != 'e') return false;
        NCollisionResult contact;
        contact.other = GetHandle();
        contact.element.surface = rows[y][x] == '#' ? solid : hintEdge;
        out.push(contact);
        return true;
    }
    NAABB GetLocalBounds() override { return NAABB(NVec3(-10000.0f, -10000.0f, -10000.0f), NVec3(10000.0f, 10000.0f, 10000.0f)); }
    bool PingsOther(NCollisionInterface*, NCollisionResult const* contact) override { return contact == nullptr || contact->element.surface != NHashedString(); }
    bool BlocksOther(NCollisionInterface*, NCollisionResult const* contact) override { return contact == nullptr || contact->element.surface == solid; }
    bool BlocksOtherResult(NCollisionInterface* other, NCollisionResult const& contact) override { return BlocksOther(other, &contact); }
    bool RetestNonBlocking(NCollisionResult const& contact) override { return contact.element.surface == hintEdge; }

private:
    static bool AlreadyReported(NUtilVector<NCollisionResult> const& contacts, NExpandedCollision const& side) {
        for (uint32_t i = 0; i < contacts.count; ++i) {
            if (contacts[i].element.surface == side.surface && contacts[i].element.value == side.value) return true;
        }
        return false;
    }
};
