#include "NEntity.h"

void (*NEntity::onDeleted)(NEntity* entity) = nullptr;

NEntity::NEntity(EEnforcement enforcement) : NRTTIBase(enforcement) {}

NEntity::~NEntity() {
    if (onDeleted != nullptr) onDeleted(this);
    DestroyAllComponents();
    defFiles.free();
    templateDefFiles.free();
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
        delete component;
    }
    components.clear();
}

void NEntity::PostBuildEntity() {}

NComponent* NEntity::GetComponentByName(NHashedString className) {
    NUtilMap<NComponent*, NHashedString>::Node* const direct = components.find(className);
    if (direct != nullptr) {
        NComponent* const component = direct->value;
        return component != nullptr && component->IsA(className) ? component : nullptr;
    }
    for (NUtilMap<NComponent*, NHashedString>::Iter it(components); it.valid(); it.next()) {
        NComponent* const component = it.node->value;
        if (component != nullptr && component->IsA(className)) {
            components.insert(component, className);
            return component;
        }
    }
    return nullptr;
}

void NEntity::FillOutComponentList(NUtilVector<NComponent*>& list) const {
    for (NUtilMap<NComponent*, NHashedString>::Iter it(components); it.valid(); it.next()) list.push(it.node->value);
}

void NEntity::BeginProperCreation(NUtilVector<NHashedString> const& definitions, NUtilVector<NHashedString> const& templates) {
    defFiles.copyFrom(definitions);
    templateDefFiles.copyFrom(templates);
}
