// The built-in command table and its handler, and the data-variable commands.
#include "NBuiltInCommands.h"

#include "EngineConditionHandler.h"
#include "NControlConfig.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NLogicCore.h"
#include "NSubroutineMgr.h"

namespace {

// The commands in the order the table is filled; several names share one function.
struct CommandName {
    // Hashed when the table is filled; sentences are matched by that hash and not by this text.
    char const* name;
    BuiltInCommand function;
};

// A new command needs a row here and a higher count in the assertion below.
// RegisterBuiltInCommands copies the rows into the lookup map, and nothing else reads this array.
CommandName const kCommands[] = {
    {"add", &LogicCommands::Add},
    {"inc", &LogicCommands::Add},
    {"sub", &LogicCommands::Subtract},
    {"dec", &LogicCommands::Subtract},
    {"min", &LogicCommands::Min},
    {"max", &LogicCommands::Max},
    {"mul", &LogicCommands::Multiply},
    {"div", &LogicCommands::Divide},
    {"cs", &LogicCommands::Set},
    {"set", &LogicCommands::Set},
    {"init", &LogicCommands::Init},
    {"clear", &LogicCommands::Clear},
    {"damage", &LogicCommands::Damage},
    {"heal", &LogicCommands::Heal},
    {"healcap", &LogicCommands::HealCap},
    {"setmaxhealth", &LogicCommands::SetMaxHealth},
    {"incmaxhealth", &LogicCommands::IncMaxHealth},
    {"incshield", &LogicCommands::IncShield},
    {"delete", &LogicCommands::Delete},
    {"pickup", &LogicCommands::Pickup},
    {"initdialog", &LogicCommands::InitDialog},
    {"spawn", &LogicCommands::Spawn},
    {"spawner", &LogicCommands::Spawner},
    {"rest", &LogicCommands::Rest},
    {"run", &LogicCommands::Run},
    {"runscript", &LogicCommands::Run},
    {"runfunction", &LogicCommands::Run},
    {"timer", &LogicCommands::Timer},
    {"anim", &LogicCommands::Anim},
    {"render", &LogicCommands::Render},
    {"collision", &LogicCommands::Collision},
    {"frob", &LogicCommands::Frob},
    {"initphysics", &LogicCommands::InitPhysics},
    {"zeromovement", &LogicCommands::ZeroMovement},
    {"respawn", &LogicCommands::Respawn},
    {"checkpoint", &LogicCommands::Checkpoint},
    {"rejump", &LogicCommands::Rejump},
    {"setpal", &LogicCommands::SetPal},
    {"setsubpal", &LogicCommands::SetPal},
    {"ai", &LogicCommands::AI},
    {"trycollect", &LogicCommands::TryCollect},
    {"suppressphysics", &LogicCommands::SuppressPhysics},
    {"setphysconsts", &LogicCommands::SetPhysConsts},
    {"setidleanim", &LogicCommands::SetIdleAnim},
    {"sethurtanim", &LogicCommands::SetHurtAnim},
    {"setallegiance", &LogicCommands::SetAllegiance},
    {"face", &LogicCommands::Face},
    {"runfunctiononattachments", &LogicCommands::RunFunctionOnAttachments},
    {"kill", &LogicCommands::Kill},
    {"checkach", &LogicCommands::CheckAch},
    {"unlockach", &LogicCommands::UnlockAch},
};
// Stops the build when a row is added or lost without this number being changed to match.
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 51, "the engine's command names");

// Words of a data-variable command: name, target, datum, value.
constexpr uint32_t kDatumWords = 4;

// The target's data component for a sentence "cmd Target Datum Value", with the value resolved from the
// sentence's own parties; null (nothing to do) when the sentence is short or the target has no data.
NDataComponent* DatumTarget(NUtilVector<NString> const& words, NHandle self, NHandle other, NHashedString& name, GenericData& value) {
    if (words.count < kDatumWords) return nullptr;
    // The value is resolved before the target is looked for, so name and value are filled even
    // when null is returned for want of a target. For a short sentence both stay untouched.
    NLogicCore::ResolveValue(self, other, words[3], value);
    NEntity* const target = NLogicCore::ResolveEntityToken(words[1].ToHashedString(false), self, other);
    name = words[2].ToHashedString(false);
    return target != nullptr ? target->GetComponent<NDataComponent>() : nullptr;
}

// The arithmetic methods of NDataComponent share this signature, which lets the commands from Add
// to Divide run through ApplyToDatum and differ only in the pointer they pass.
typedef bool (NDataComponent::*DatumOperation)(NHashedString, GenericData const&);

// Booleans count as numbers and are converted like them. Other kinds, such as strings, reach the
// operation as they are.
bool IsNumber(int32_t type) { return type == GenericData::TYPE_INT || type == GenericData::TYPE_FLOAT || type == GenericData::TYPE_BOOL; }

void ApplyToDatum(NUtilVector<NString> const& words, NHandle self, NHandle other, DatumOperation operation) {
    NHashedString name;
    GenericData value;
    NDataComponent* const data = DatumTarget(words, self, other, name, value);
    if (data == nullptr) return;
    // The arithmetic reads the operand in the datum's own kind; a number of another kind is converted
    // first, so "add Self speed 1" on a float adds one rather than nothing.
    GenericData current;
    // Only the operand is converted, so a datum keeps its kind: a float datum of 2.5 with the int
    // 1 gets 1.0 and "add" makes it 3.5.
    if (data->GetDatum(name, current) && IsNumber(current.GetType()) && IsNumber(value.GetType()) && current.GetType() != value.GetType()) {
        value = value.ConvertTo(current.GetType());
    }
    // On a datum that does not exist the operation answers false and changes nothing.
    (data->*operation)(name, value);
}

}  // namespace

NUtilMap<BuiltInCommand, NHashedString>& BuiltInCommandTable() {
    // Created on the first call and never deleted, so the table can be used during static
    // initialisation and shutdown, whatever the order in which other globals come and go.
    static NUtilMap<BuiltInCommand, NHashedString>* table = new NUtilMap<BuiltInCommand, NHashedString>();
    return *table;
}

void RegisterBuiltInCommands() {
    NUtilMap<BuiltInCommand, NHashedString>& table = BuiltInCommandTable();
    // A filled table is left alone, which makes repeated calls harmless.
    if (table.count != 0) return;
    // NUtilMap takes the value first and the key second, both in its template arguments and in
    // insert.
    for (CommandName const& command : kCommands) table.insert(command.function, NHashedString(command.name, false));
}

bool HandleBuiltInCommand(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NUtilMap<BuiltInCommand, NHashedString>& table = BuiltInCommandTable();
    // Fills the table on first use, so a sentence that arrives before anyone has called
    // RegisterBuiltInCommands still finds its command.
    if (table.count == 0) RegisterBuiltInCommands();
    NUtilMap<BuiltInCommand, NHashedString>::Node const* const entry = table.find(name);
    // False means that the name is not a built-in command, so the caller can tell it from one that
    // was handled.
    if (entry == nullptr || entry->value == nullptr) return false;
    entry->value(words, self, other);
    // True only says that the command exists. The functions return nothing, so a sentence with too
    // few words or an unknown target also ends here.
    return true;
}

namespace LogicCommands {

NString const& Word(NUtilVector<NString> const& words, uint32_t i) {
    // One shared empty string stands in for a missing word, so the returned reference is valid for
    // any index. It is never freed; a reference to a real word lives only as long as words does.
    static NString const* empty = new NString("");
    return i < words.count ? words[i] : *empty;
}

// Add to Divide need all four words and a datum that already exists; to make a new one a sentence
// uses "set" or "init".
void Add(NUtilVector<NString> const& words, NHandle self, NHandle other) { ApplyToDatum(words, self, other, &NDataComponent::AddToDatum); }
void Subtract(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    ApplyToDatum(words, self, other, &NDataComponent::SubtractFromDatum);
}
void Min(NUtilVector<NString> const& words, NHandle self, NHandle other) { ApplyToDatum(words, self, other, &NDataComponent::MinDatum); }
void Max(NUtilVector<NString> const& words, NHandle self, NHandle other) { ApplyToDatum(words, self, other, &NDataComponent::MaxDatum); }
void Multiply(NUtilVector<NString> const& words, NHandle self, NHandle other) { ApplyToDatum(words, self, other, &NDataComponent::MultiplyDatum); }
void Divide(NUtilVector<NString> const& words, NHandle self, NHandle other) { ApplyToDatum(words, self, other, &NDataComponent::DivideDatum); }

void Set(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NHashedString name;
    GenericData value;
    NDataComponent* const data = DatumTarget(words, self, other, name, value);
    if (data == nullptr) return;
    // The datum is created before it is written, so "set" also works on a name the target does not
    // have yet. The value is passed in its own kind, without the conversion that the arithmetic
    // commands make.
    data->CreateDatum(name);
    data->SetDatum(name, value);
}

void Init(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NHashedString name;
    GenericData value;
    NDataComponent* const data = DatumTarget(words, self, other, name, value);
    // An existing datum keeps its value: after "init Self lives 3" and a fall to 1, a second "init
    // Self lives 3" leaves 1. This lets a script state its starting values each time it runs.
    if (data == nullptr || data->HasDatum(name)) return;
    data->CreateDatum(name);
    data->SetDatum(name, value);
}

void Clear(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    // Only the target is needed. A datum name in word 2 is not read, so the command cannot clear a
    // single datum.
    if (words.count < 2) return;
    NEntity* const target = NLogicCore::ResolveEntityToken(words[1].ToHashedString(false), self, other);
    NDataComponent* const data = target != nullptr ? target->GetComponent<NDataComponent>() : nullptr;
    // All at once and without telling the change listeners.
    if (data != nullptr) data->data.clear();
}

}  // namespace LogicCommands

namespace {

// Wraps the member call in a plain function, whose address can be given to NControlConfig. The
// subroutine manager is asked afresh on each call, so the answer follows its present state.
bool GameInputBlockedBySubroutines() { return NSubroutineMgr::GetInstance()->IsGameInputBlocked(); }

}  // namespace

void InstallEngineLogicHandlers() {
    // Clearing comes first, so that installing again does not leave the same handlers registered
    // twice. It also drops handlers that others registered before, so those have to be added after
    // this call.
    NLogicCore::ClearHandlers();
    NLogicCore::RegisterActionHandler(&HandleBuiltInCommand);
    NLogicCore::RegisterConditionHandler(&EngineConditionHandler);
    NLogicCore::InstallEntityHooks();
    // Control input learns through this query whether a subroutine is blocking it at the moment.
    NControlConfig::SetGameInputBlockedQuery(&GameInputBlockedBySubroutines);
}
