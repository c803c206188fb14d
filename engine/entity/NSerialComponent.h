#pragma once
// A defined component whose state outlives its entity: written into the entity's save package when the
// entity is saved or destroyed, read back when an entity with the same GUID is built again. Also the
// field encoding: single values as text under a key of the block's "EZNode" child.

#include "NDefinedComponent.h"
#include "NSerialDataPackage.h"
#include "NVec2.h"
#include "NVec4.h"

class NSerialComponent : public NDefinedComponent {
    N_DECLARE_RTTI(NSerialComponent, NDefinedComponent)
public:
    explicit NSerialComponent(EEnforcement enforcement = kEnforce);
    ~NSerialComponent() override;

    virtual void PostBuildComponent(NHandle context, bool restored);  // after the whole entity was built; nothing here
    virtual bool MatchesGUID(unsigned int guid);                       // the owner's GUID component holds guid
    virtual bool PostDeleteRelevant();                                 // still saved for a dead entity; false here
    virtual NHashedString GetSerialDataTag() = 0;                     // the saved block's name
    virtual void WriteSerialData(NDefFileNode& block) = 0;            // the state into the block

    void ReadFromPackage(NSerialDataPackage const& package);  // ReadDefinition of the tag's block (the dummy node when none), fromSave
    void WriteToPackage(NSerialDataPackage& package);         // rewrites the tag's block; drops it when it comes out empty

    // Writers: into the block's first "EZNode" child (made when missing); a key written twice keeps the last text.
    static void WriteEZInt(NDefFileNode& block, NHashedString key, int value);            // "%d"
    static void WriteEZFloat(NDefFileNode& block, NHashedString key, float value);        // "%f"
    static void WriteEZBool(NDefFileNode& block, NHashedString key, bool value);          // "true" / "false"
    static void WriteEZString(NDefFileNode& block, NHashedString key, NString const& value);
    static void WriteEZHashedString(NDefFileNode& block, NHashedString key, NHashedString value);  // the registered text
    static void WriteEZHandle(NDefFileNode& block, NHashedString key, NHandle value);     // HandleToEZText
    static void WriteEZVec2(NDefFileNode& block, NHashedString key, NVec2 const& value);  // "%f %f"
    static void WriteEZVec3(NDefFileNode& block, NHashedString key, NVec3 const& value);  // "%f %f %f"
    static void WriteEZVec4(NDefFileNode& block, NHashedString key, NVec4 const& value);  // "%f %f %f %f"

    // Readers: false, value untouched, when the block has no "EZNode" child or the key is missing.
    static bool ReadEZInt(NDefFileNode const& block, NHashedString key, int& value);
    static bool ReadEZFloat(NDefFileNode const& block, NHashedString key, float& value);
    static bool ReadEZBool(NDefFileNode const& block, NHashedString key, bool& value);
    static bool ReadEZString(NDefFileNode const& block, NHashedString key, NString& value);
    static bool ReadEZHashedString(NDefFileNode const& block, NHashedString key, NHashedString& value);
    static bool ReadEZHandle(NDefFileNode const& block, NHashedString key, NHandle& value);
    static bool ReadEZVec2(NDefFileNode const& block, NHashedString key, NVec2& value);
    static bool ReadEZVec3(NDefFileNode const& block, NHashedString key, NVec3& value);
    static bool ReadEZVec4(NDefFileNode const& block, NHashedString key, NVec4& value);

    // A handle as the GUID of the entity it leads to ("%08x"), else the id the handle table links to
    // it; "ffffffff" when neither. And back: "ffffffff" is the null handle, a live entity's GUID its
    // handle, else the handle the table keeps (or reserves) for the id.
    static NString HandleToEZText(NHandle handle);
    static NHandle EZTextToHandle(NString const& text);

    static NHashedString const& EZNodeName();  // "EZNode"
};
