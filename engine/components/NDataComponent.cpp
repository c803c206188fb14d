/*
 * Keeps an entity's named variables, each of its own type, in one map, and lets hooks answer or
 * take over the accesses. Every modifying operation runs through Change, which offers it to that
 * operation's hook, otherwise applies a small function to the stored value, and then tells the
 * listeners. Queries likewise ask their hook first and fall back on the map. A hook is called only
 * while HookTarget still resolves to an object. Definitions set variables by the same route, so
 * hooks and listeners also take part in loading, whereas saving walks the map directly and asks no
 * hook.
 */
#include "NDataComponent.h"

#include "NEntity.h"
#include "NStringMgr.h"

namespace {

// These functions share one signature, stored value first and operand second, so that Change can
// take any of them as a pointer. Replace ignores the stored value, which lets plain setting use
// the same path as arithmetic. The order matters for Subtract and Divide: a stored 10 with operand
// 4 becomes 10 - 4 = 6.
GenericData Replace(GenericData const&, GenericData const& operand) { return operand; }
GenericData Add(GenericData const& v, GenericData const& o) { return v + o; }
GenericData Subtract(GenericData const& v, GenericData const& o) { return v - o; }
GenericData Minimum(GenericData const& v, GenericData const& o) { return GenericData::Min(v, o); }
GenericData Maximum(GenericData const& v, GenericData const& o) { return GenericData::Max(v, o); }
GenericData Multiply(GenericData const& v, GenericData const& o) { return v * o; }
GenericData Divide(GenericData const& v, GenericData const& o) { return v / o; }

}  // namespace

NDataComponent::NDataComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NDataComponent::~NDataComponent() { data.clear(); }

NHashedString NDataComponent::GetSerialDataTag() {
    static NHashedString const StdTagData("Data");
    return StdTagData;
}

// An existing value is kept; only a missing name gets a default-constructed one, so a second call
// changes nothing.
void NDataComponent::CreateDatum(NHashedString name) {
    if (!data.contains(name)) data.insert(GenericData(), name);
}

// The hook can only add names: when it returns false, the map still decides.
bool NDataComponent::HasDatum(NHashedString name) {
    if (HasDatumHook.functions.count > 0 && HookTarget.GetObject() != nullptr && HasDatumHook(HookTarget, name)) return true;
    return data.contains(name);
}

// A hook that returns true has filled out itself, and the map is not consulted. If neither knows
// the name, the result is false and nothing is copied from the map.
bool NDataComponent::GetDatum(NHashedString name, GenericData& out) {
    if (GetDatumHook.functions.count > 0 && HookTarget.GetObject() != nullptr && GetDatumHook(HookTarget, name, out)) return true;
    NUtilMap<GenericData, NHashedString>::Node* const node = data.find(name);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

// Fails without notifying when no hook takes the change and the name is not stored. That holds for
// SetDatum too: it does not create variables, so CreateDatum has to come first.
bool NDataComponent::Change(NHashedString name, GenericData const& operand, ChangeHook const& hook, Operation operation) {
    // The tests run left to right, so the hook is called only if it has functions and a live
    // target. A true result means it dealt with the change, and the stored value is then left
    // alone.
    bool done = hook.functions.count > 0 && HookTarget.GetObject() != nullptr && hook(HookTarget, name, operand);
    if (!done) {
        NUtilMap<GenericData, NHashedString>::Node* const node = data.find(name);
        if (node == nullptr) return false;
        node->value = operation(node->value, operand);
    }
    // Reached after a hooked change as well, so listeners hear of both kinds.
    NotifyDatumChanged(name);
    return true;
}

bool NDataComponent::SetDatum(NHashedString name, GenericData const& value) { return Change(name, value, SetDatumHook, &Replace); }
bool NDataComponent::AddToDatum(NHashedString name, GenericData const& o) { return Change(name, o, AddToDatumHook, &Add); }
bool NDataComponent::SubtractFromDatum(NHashedString name, GenericData const& o) { return Change(name, o, SubtractFromDatumHook, &Subtract); }
bool NDataComponent::MinDatum(NHashedString name, GenericData const& o) { return Change(name, o, MinDatumHook, &Minimum); }
bool NDataComponent::MaxDatum(NHashedString name, GenericData const& o) { return Change(name, o, MaxDatumHook, &Maximum); }
bool NDataComponent::MultiplyDatum(NHashedString name, GenericData const& o) { return Change(name, o, MultiplyDatumHook, &Multiply); }
bool NDataComponent::DivideDatum(NHashedString name, GenericData const& o) { return Change(name, o, DivideDatumHook, &Divide); }

void NDataComponent::NotifyDatumChanged(NHashedString name) {
    if (OnDatumChanged.functions.count == 0) return;
    // A hook may have handled a name that was never stored; the entry is created so that the
    // lookup below finds one. Listeners are given the stored value, not the hook's operand.
    CreateDatum(name);
    // A copy: a listener may change or add variables, which may move the stored one.
    GenericData value = data[name];
    OnDatumChanged(owner, name, value);
}

void NDataComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const datumName("Datum"), nameKey("Name"), typeKey("Type"), valueKey("Value");
    static NHashedString const typeInt("Int"), typeFloat("Float"), typeBool("Bool"), typeVec2("Vec2"), typeVec3("Vec3"),
        typeVec4("Vec4"), typeString("String"), typeHashed("HashedString"), typeHandle("Handle");
    // A child without a name or a type is skipped whole, and the remaining ones are still read.
    for (NDefFileNodeIter it(&node, datumName); it.IsValid(); it.Next()) {
        NDefFileNode const* const child = it.Get();
        if (!child->keys.contains(nameKey) || !child->keys.contains(typeKey)) continue;
        NHashedString const name(child->GetKeyValue(nameKey).text);
        NHashedString const type(child->GetKeyValue(typeKey).text);
        NString const& value = child->GetKeyValue(valueKey);
        // Needed before SetDatum, which refuses unknown names. It also means that a type matching
        // no branch below still leaves the variable present, with its default or earlier value.
        CreateDatum(name);
        if (type == typeInt) SetDatum(name, GenericData(static_cast<int32_t>(value.ToInt())));
        else if (type == typeFloat) SetDatum(name, GenericData(value.ToFloat()));
        else if (type == typeBool) SetDatum(name, GenericData(value.ToBool()));
        else if (type == typeVec2) {
            // Parsed as four components, of which only the first two are kept; the three-component
            // case below works the same way.
            NVec4 const v = value.ToVec4();
            SetDatum(name, GenericData(NVec2(v.x, v.y)));
        } else if (type == typeVec3) {
            NVec4 const v = value.ToVec4();
            SetDatum(name, GenericData(NVec3(v.x, v.y, v.z)));
        } else if (type == typeVec4) SetDatum(name, GenericData(value.ToVec4()));
        else if (type == typeString) SetDatum(name, GenericData(value));
        else if (type == typeHashed) SetDatum(name, GenericData(NHashedString(value.text)));
        else if (type == typeHandle) SetDatum(name, GenericData(EZTextToHandle(value)));
    }
}

void NDataComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const datumName("Datum"), nameKey("Name"), typeKey("Type"), valueKey("Value");
    // Writes one child per stored variable, holding its name and, where the switch supplies them,
    // its value and type.
    for (NUtilMap<GenericData, NHashedString>::Iter it(data); it.valid(); it.next()) {
        GenericData const& v = it.node->value;
        NDefFileNode child;
        child.name = datumName;
        // A key may have no text to give back; an empty name is written then instead of passing on
        // a null pointer.
        char const* const nameText = it.node->key.GetString();
        child.SetKeyValueText(nameKey, nameText != nullptr ? nameText : "");
        char const* type = nullptr;
        switch (v.GetType()) {
            case GenericData::TYPE_INT: type = "int"; child.SetKeyValueInt(valueKey, v.data.intValue); break;
            case GenericData::TYPE_FLOAT: type = "float"; child.SetKeyValueFloat(valueKey, v.data.floatValue); break;
            case GenericData::TYPE_BOOL: type = "bool"; child.SetKeyValueBool(valueKey, v.data.boolValue); break;
            case GenericData::TYPE_VEC2:
                type = "vec2";
                child.SetKeyValueText(valueKey, FormatTempString("%f %f", v.data.vec2Value.x, v.data.vec2Value.y));
                break;
            case GenericData::TYPE_VEC3:
                type = "vec3";
                child.SetKeyValueText(valueKey, FormatTempString("%f %f %f", v.data.vec3Value.x, v.data.vec3Value.y, v.data.vec3Value.z));
                break;
            case GenericData::TYPE_VEC4:
                type = "vec4";
                child.SetKeyValueText(valueKey, FormatTempString("%f %f %f %f", v.data.vec4Value.x, v.data.vec4Value.y, v.data.vec4Value.z, v.data.vec4Value.w));
                break;
            case GenericData::TYPE_QUAT: type = "quat"; break;
            case GenericData::TYPE_STRING: type = "string"; child.SetKeyValueString(valueKey, v.data.stringValue); break;
            case GenericData::TYPE_HASHEDSTRING: type = "hashedstring"; child.SetKeyValueHashed(valueKey, v.data.hashedStringValue); break;
            case GenericData::TYPE_HANDLE: type = "handle"; child.SetKeyValueString(valueKey, HandleToEZText(v.data.handleValue)); break;
            case GenericData::TYPE_VOIDPTR: type = "voidptr"; break;
            case GenericData::TYPE_CALLBACK: type = "callback"; break;
            default: break;
        }
        // A value whose type the switch does not list gets no type key, and ReadDefinition passes
        // over such a child.
        if (type != nullptr) child.SetKeyValueText(typeKey, type);
        block.children.push(child);
    }
}
