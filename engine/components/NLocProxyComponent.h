#pragma once
// Tells the dialogs in which string-table section its entity's localised texts live: a table from text
// key to section name. A dialog's "loc" markup with a key takes the section from the speaking entity's
// proxy, then the game resolves the string from "Strings" by section and key. Each definition block
// (template, instance) adds one entry; nothing is saved.

#include "NSerialComponent.h"
#include "NUtilMap.h"

class NLocProxyComponent : public NSerialComponent {
    N_DECLARE_RTTI(NLocProxyComponent, NSerialComponent)
public:
    // Text key -> section, both compared without regard to case. Looking up a key with [] adds it with
    // the "NULL" name, which is then the section the caller gets.
    NUtilMap<NHashedString, NHashedString> LocSections;

    explicit NLocProxyComponent(EEnforcement enforcement = kEnforce);
    ~NLocProxyComponent() override;

    // "Key", "Text" and "Section" together make LocSections[Key] = Section (a later block replaces an
    // earlier section of the same key); a block lacking any of them adds nothing. "Text" is not kept.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "LocProxy"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
