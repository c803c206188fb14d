#pragma once
// An entity's display name and archetype line, as keys into the localised string tables; the texts
// themselves are looked up when asked for. The player's name ("pname" and the save slots), the targeted
// enemy's name over its health bar and a boss's introduction come from here. Nothing is saved: a title
// always comes from the definition.

#include "NSerialComponent.h"

class TitleComponent : public NSerialComponent {
    N_DECLARE_RTTI(TitleComponent, NSerialComponent)
public:
    NHashedString Text;           // key of the title string
    NHashedString Section;        // section holding both keys
    NHashedString ArchetypeText;  // key of the archetype string

    explicit TitleComponent(EEnforcement enforcement = kEnforce);
    ~TitleComponent() override;

    // "Text", "Section" and the first "Archetype" block's "Text", each only when present.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;

    NString GetTitleText();      // the game's "Strings" text of Section.Text (empty without the game's link)
    NString GetArchetypeText();  // the same for Section.ArchetypeText
    NString GetTitleTextFromFile(NHashedString file);  // the string file's text, or its not-found text

    NHashedString GetSerialDataTag() override;        // "Title"
    void WriteSerialData(NDefFileNode&) override {}  // nothing
};
