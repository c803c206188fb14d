#pragma once
// Entities of the game's components built from definition text without the game's factory (which sits
// above this library): each test names the words its definitions use and the class each word makes, and
// a creator registered after the engine's answers them the way the factory does (get or add).

#include "engine/entity/EntityTestSupport.h"
#include "NGUIDComponent.h"

namespace WordedTest {

typedef NDefinedComponent* (*WordCreator)(NEntity*);

template <class T>
NDefinedComponent* Make(NEntity* entity) {
    return entity->TryAddComponent<T>();
}

inline NUtilMap<WordCreator, NHashedString>& Words() {
    static NUtilMap<WordCreator, NHashedString> words;
    return words;
}

inline NDefinedComponent* CreateByWord(NEntity* entity, NHashedString word) {
    auto* const node = Words().find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(word));
    return node != nullptr ? node->value(entity) : nullptr;
}

class Fixture : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        Words().clear();
        RegisterComponentCreator(&CreateByWord);
    }
    void TearDown() override {
        EntityTest::Fixture::TearDown();
        Words().clear();
    }

    template <class T>
    static void Word(char const* word) {
        Words().insert(&Make<T>, NHashedStringTable::GetInstance()->MakeCaseInsensitive(NHashedString(word)));
    }

    static NEntity* Build(std::vector<char const*> const& definitions) {
        return NEntityFactory::BuildEntity<NEntity>(EntityTest::Defs(definitions), NHandle(), kNoGUID);
    }

    // Saves the entity as it is destroyed and builds it again from the same definitions: the saved
    // state comes back through each component's saved block.
    static NEntity* SaveAndRebuild(NEntity* entity, std::vector<char const*> const& definitions) {
        NEntityFactory::DestroyEntity(entity);
        return Build(definitions);
    }
};

}  // namespace WordedTest
