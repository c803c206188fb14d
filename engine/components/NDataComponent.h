#pragma once
// Named variables of any GenericData type. Definitions declare them in "Datum" blocks (name, type,
// value); the saved block holds them in the same form; scripts and game code read, set and do
// arithmetic on them. The interception hooks and the change notification are extension points that
// nothing binds by default; with them empty every operation is its plain map step.

#include "GenericData.h"
#include "NDelegate.h"
#include "NSerialComponent.h"

class NEntity;

class NDataComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDataComponent, NSerialComponent)
public:
    typedef NDelegate<bool, NHandle, NHashedString> HasHook;
    typedef NDelegate<bool, NHandle, NHashedString, GenericData&> GetHook;
    typedef NDelegate<bool, NHandle, NHashedString, GenericData const&> ChangeHook;

    HasHook HasDatumHook;
    GetHook GetDatumHook;
    ChangeHook SetDatumHook;
    ChangeHook AddToDatumHook;
    ChangeHook SubtractFromDatumHook;
    ChangeHook MinDatumHook;
    ChangeHook MaxDatumHook;
    ChangeHook MultiplyDatumHook;
    ChangeHook DivideDatumHook;
    NDelegate<VOID_TYPE, NEntity*, NHashedString, GenericData&> OnDatumChanged;
    NUtilMap<GenericData, NHashedString> data;  // the variables by name
    NHandle HookTarget;                          // passed first to every hook; hooks run only while it is live

    explicit NDataComponent(EEnforcement enforcement = kEnforce);
    ~NDataComponent() override;

    void CreateDatum(NHashedString name);  // a None variable unless one exists
    bool HasDatum(NHashedString name);
    bool GetDatum(NHashedString name, GenericData& out);  // false, out untouched, when missing
    // Each false, with nothing changed, for a name without a variable; the arithmetic follows the
    // variable's own type (a variable neither Int nor Float becomes None, and that still succeeds).
    bool SetDatum(NHashedString name, GenericData const& value);
    bool AddToDatum(NHashedString name, GenericData const& operand);
    bool SubtractFromDatum(NHashedString name, GenericData const& operand);
    bool MinDatum(NHashedString name, GenericData const& operand);
    bool MaxDatum(NHashedString name, GenericData const& operand);
    bool MultiplyDatum(NHashedString name, GenericData const& operand);
    bool DivideDatum(NHashedString name, GenericData const& operand);
    void NotifyDatumChanged(NHashedString name);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Datum" children
    NHashedString GetSerialDataTag() override;  // "Data"
    void WriteSerialData(NDefFileNode& block) override;

private:
    typedef GenericData (*Operation)(GenericData const& variable, GenericData const& operand);
    bool Change(NHashedString name, GenericData const& operand, ChangeHook const& hook, Operation operation);
};
