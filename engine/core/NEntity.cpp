/*
 * Keeps an entity's components in a map keyed by name and answers lookups in stages: a small table
 * of recent answers, the entry under the name, then a scan with IsA. A scan that succeeds files
 * the component under the asked name, and one that fails is remembered as a miss. Recent answers
 * hold while the stamp is unchanged, misses while the map's count is, so code that alters the map
 * must keep these moving.
 */
#include "NEntity.h"

void (*NEntity::onDeleted)(NEntity* entity) = nullptr;

NEntity::NEntity(EEnforcement enforcement) : NRTTIBase(enforcement), missedAtCount(0) {}

NEntity::~NEntity() {
    // Runs before the components go, so the callback can still look them up; destructors of
    // derived classes have already finished by now.
    if (onDeleted != nullptr) onDeleted(this);
    DestroyAllComponents();
    defFiles.free();
    templateDefFiles.free();
    misses.free();
}

void NEntity::DestroyAllComponents() {
    typedef NUtilMap<NComponent*, NHashedString>::Iter Iter;
    for (Iter it(components); it.valid(); it.next()) {
        NComponent* const component = it.node->value;
        if (component == nullptr) continue;
        // Clear every name the component stands under first, so it is deleted once, and so lookups
        // made by components being destroyed never reach it.
        for (Iter other(components); other.valid(); other.next()) {
            if (other.node->value == component) other.node->value = nullptr;
        }
        // Raised before the delete, so a lookup made from the component's destructor cannot get
        // the dying pointer out of recentLookups.
        ++componentsChanged;
        delete component;
    }
    components.clear();
    ++componentsChanged;
    // The map may be filled again to the same count with other components.
    misses.setSize(0);
}

void NEntity::PostBuildEntity() {}

NComponent* NEntity::GetComponentByName(NHashedString className) {
    uint32_t const name = className.GetValue();
    // Folds higher bits into the slot: name 1027 gives 1027 ^ 1 = 1026, slot 2. Names that share a
    // slot replace each other.
    RecentLookup& recent = recentLookups[(name ^ (name >> 10)) % kRecentLookups];
    uint64_t const stamp = ComponentsStamp();
    if (recent.used && recent.name == name && recent.stamp == stamp) return recent.component;
    NComponent* const found = FindComponentByName(className);
    // Stamped after the search, which may have filed the component under the name.
    recent.used = true;
    recent.name = name;
    recent.stamp = ComponentsStamp();
    recent.component = found;
    return found;
}

NComponent* NEntity::FindComponentByName(NHashedString className) {
    NUtilMap<NComponent*, NHashedString>::Node* const direct = components.find(className);
    if (direct != nullptr) {
        NComponent* const component = direct->value;
        // An entry under the name settles the answer: when it is null or fails IsA, the other
        // components are not searched.
        return component != nullptr && component->IsA(className) ? component : nullptr;
    }
    if (missedAtCount != components.count) {
        misses.setSize(0);
        missedAtCount = components.count;
    } else if (misses.contains(className)) {
        return nullptr;
    }
    for (NUtilMap<NComponent*, NHashedString>::Iter it(components); it.valid(); it.next()) {
        NComponent* const component = it.node->value;
        if (component != nullptr && component->IsA(className)) {
            components.insert(component, className);
            return component;
        }
    }
    if (misses.count >= kMaxRememberedMisses) misses.setSize(0);
    misses.push(className);
    return nullptr;
}

void NEntity::FillOutComponentList(NUtilVector<NComponent*>& list) const {
    for (NUtilMap<NComponent*, NHashedString>::Iter it(components); it.valid(); it.next()) list.push(it.node->value);
}

void NEntity::BeginProperCreation(NUtilVector<NHashedString> const& definitions, NUtilVector<NHashedString> const& templates) {
    defFiles.copyFrom(definitions);
    templateDefFiles.copyFrom(templates);
}
