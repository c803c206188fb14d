// The game's components built by their words from definitions made of XML text, as the game's factory
// would make them, with the game's links pointing at a test's own world, player and camera.
#pragma once

#include <map>
#include <string>

#include "GameServices.h"
#include "NAnimComponent.h"
#include "NAnimSequence.h"
#include "NHashedString.h"
#include "NTickableManager.h"
#include "engine/entity/EntityTestSupport.h"

namespace ComponentTest {

typedef NDefinedComponent* (*Maker)(NEntity*);

template <class T>
NDefinedComponent* Make(NEntity* entity) {
    return entity->TryAddComponent<T>();
}

// Words a test registers for the classes it builds; asked after the engine's own registry.
inline std::map<uint32_t, Maker>& Words() {
    static std::map<uint32_t, Maker> words;
    return words;
}

inline NDefinedComponent* CreateByWord(NEntity* entity, NHashedString word) {
    auto const found = Words().find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(word).value);
    return found != Words().end() && entity != nullptr ? found->second(entity) : nullptr;
}

template <class T>
void AddWord(char const* word) {
    Words()[NHashedStringTable::GetInstance()->MakeCaseInsensitive(NHashedString(word)).value] = &Make<T>;
}

// The definition text of an animation whose one sequence plays, and the sprite frame it shows: frames are
// cut from a sprite sheet, which a test without a renderer has not, so the frame is set in place.
inline char const* PlayingAnim() { return "<Anim><Sequence Name=\"S\" Duration=\"1\" StartPlaying=\"True\"/></Anim>"; }
inline void ShowSpriteFrame(NEntity* entity, float width, float height, float dx, float dy) {
    NAnimComponent* const anim = entity != nullptr ? entity->GetComponent<NAnimComponent>() : nullptr;
    NAnimSequence* const sequence = anim != nullptr ? anim->GetActiveSequence() : nullptr;
    ASSERT_NE(sequence, nullptr);
    NAnimFrame* const frame = new NAnimFrame();
    frame->Scale = NVec2(width, height);
    frame->Offset = NVec2(dx, dy);
    sequence->Frames.push(frame);
    sequence->TotalDurWeight += frame->DurWeight;
}

// What the game's links answer in a test: settable by the test, nothing by default.
struct Links {
    NEntity* player = nullptr;
    NEntity* worldEntity = nullptr;
    NEntity* sessionEntity = nullptr;
    World* world = nullptr;
    NCamera* camera = nullptr;
    bool hasStepEye = false;  // the game keeps a step view, whose eye is stepEye
    NVec3 stepEye;
    bool playBlocked = false;
    bool hasArea = false;
    float area[4] = {0.0f, 208.0f, 0.0f, 256.0f};  // top, bottom, left, right
    NUtilVector<NHandle> startPoints;
};

inline Links& Current() {
    static Links links;
    return links;
}

inline void InstallLinks() {
    GameServices services;
    services.getPlayerEntity = [] { return Current().player != nullptr ? Current().player->GetHandle() : NHandle(); };
    services.getWorldEntity = [] { return Current().worldEntity; };
    services.getSessionEventEntity = [] { return Current().sessionEntity; };
    services.getWorld = [] { return Current().world; };
    services.getCamera = [] { return Current().camera; };
    services.getStepViewEye = [](NVec3& eye) {
        if (Current().hasStepEye) eye = Current().stepEye;
        return Current().hasStepEye;
    };
    services.isPlayBlocked = [] { return Current().playBlocked; };
    services.getStartPoints = [] { return &Current().startPoints; };
    services.getRoomAreaBounds = [](float bounds[4]) {
        for (int i = 0; i < 4; ++i) bounds[i] = Current().area[i];
        return Current().hasArea;
    };
    SetGameServices(services);
}

class Fixture : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        NTickableManager::DestroyInstance();
        Current() = Links();
        InstallLinks();
        RegisterComponentCreator(&CreateByWord);
    }
    void TearDown() override {
        EntityTest::Fixture::TearDown();
        Current().startPoints.free();
        Current() = Links();
        SetGameServices(GameServices());
        NTickableManager::DestroyInstance();
    }
    // An entity built from one definition of XML text; with a GUID its state is saved and restored.
    NEntity* Build(char const* name, char const* xml, unsigned guid = kNoGUID) {
        EntityTest::AddDefinition(name, xml);
        return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), guid);
    }
    // Saves and destroys the entity, then builds it again from the same definition and its saved state.
    NEntity* Rebuild(NEntity* entity, char const* name, unsigned guid) {
        NEntityFactory::DestroyEntity(entity);
        return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), guid);
    }
};

}  // namespace ComponentTest
