#pragma once
// The player's legacy: dialog definition nodes left by the events of the previous play session, handed
// over one by one as those events are applied. The dialog shows them where a tree names the callback
// "PlayerLegacy": one "Collection" of every entry followed by the closing content of "Legacy.ndd"
// ("EndOfList"), or that file's "Empty" content when there is no entry. Nothing is saved: the entries
// are rebuilt every play session. Main thread only.

#include "NSerialComponent.h"
#include "NUtilVector.h"

class BaseNode;
class NDialogProviderComponent;

class LegacyComponent : public NSerialComponent {
    N_DECLARE_RTTI(LegacyComponent, NSerialComponent)
public:
    NUtilVector<NDefFileNode> entries;  // copies, in the order added; the same node twice shows twice

    explicit LegacyComponent(EEnforcement enforcement = kEnforce);
    ~LegacyComponent() override;

    void AddEntry(NDefFileNode const& node);  // appends a copy of the node and its children

    NHashedString GetSerialDataTag() override;        // "Legacy"
    void WriteSerialData(NDefFileNode&) override {}  // nothing
};

// The dialog callback "PlayerLegacy": the legacy of the provider's entity (else of the entity the
// provider talks with) as a collection node under parent, closed by "Legacy.ndd"'s content. Neither
// entity holding a legacy shows the content for an empty list.
BaseNode* PlayerLegacyCallback(NDialogProviderComponent* provider, NHandle other, NDefFileNode const& callback, BaseNode* parent);
