// The factory's words for the damage, contact, pop and throw components: any case gives the entity's one
// component, two words of one class give the same one, each is saved under its tag, and a saved block
// brings back a component its definitions never named.
#include "game/factory/GameTestBed.h"

#include "AttachmentInformantComponent.h"
#include "ContactComponent.h"
#include "DamageComponent.h"
#include "PopComponent.h"

namespace {

class Words : public GameTest::Bed {};

TEST_F(Words, EachWordGivesItsOneComponentSavedUnderItsTag) {
    NEntity* const entity = Build("", 0.0f, 0.0f);
    ASSERT_NE(entity, nullptr);
    struct Case {
        char const* word;
        NHashedString className;
        char const* tag;
    } const cases[] = {
        {"damage", DamageComponent::StaticGetClassName(), "Damage"},
        {"CONTACT", ContactComponent::StaticGetClassName(), "Contact"},
        {"Pop", PopComponent::StaticGetClassName(), "Pop"},
        {"throw", AttachmentInformantComponent::StaticGetClassName(), "AttachmentInformant"},
        {"attachmentinformant", AttachmentInformantComponent::StaticGetClassName(), "AttachmentInformant"},
    };
    for (Case const& c : cases) {
        NSerialComponent* const made = static_cast<NSerialComponent*>(CreateGameComponent(entity, NHashedString(c.word)));
        ASSERT_NE(made, nullptr) << c.word;
        EXPECT_TRUE(made->IsA(c.className)) << c.word;
        EXPECT_EQ(made->GetSerialDataTag(), NHashedString(c.tag)) << c.word;
        EXPECT_EQ(CreateGameComponent(entity, NHashedString(c.tag)), made) << c.word << ": the tag is a word of the same class";
    }
    EXPECT_EQ(CreateGameComponent(entity, NHashedString("Throw")), CreateGameComponent(entity, NHashedString("AttachmentInformant")));
}

TEST_F(Words, ASavedBlockBringsBackAComponentTheDefinitionsLack) {
    NEntity* entity = Build("<GUID GUID=\"7201\"/>", 0.0f, 0.0f);
    ASSERT_NE(entity, nullptr);
    AttachmentInformantComponent* const informant = entity->AddComponent<AttachmentInformantComponent>();
    informant->NextEntity = NString("Rock.ndd");
    entity->AddComponent<ContactComponent>()->SuppressDamage = true;
    entity = Restore(entity);
    ASSERT_NE(entity, nullptr);
    ASSERT_NE(entity->GetComponent<AttachmentInformantComponent>(), nullptr);
    EXPECT_EQ(entity->GetComponent<AttachmentInformantComponent>()->NextEntity, NString("Rock.ndd"));
    ASSERT_NE(entity->GetComponent<ContactComponent>(), nullptr);
    EXPECT_TRUE(entity->GetComponent<ContactComponent>()->SuppressDamage);
}

}  // namespace
