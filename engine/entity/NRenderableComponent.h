#pragma once
// The component that gives an entity its renderables. So far it holds the visibility that the
// application and the delete component set; the renderables themselves join it with the render assets.

#include "NComponent.h"

class NRenderableComponent : public NComponent {
    N_DECLARE_RTTI(NRenderableComponent, NComponent)
public:
    bool visible;  // true at construction

    NRenderableComponent();
    void SetVisible(bool show);  // the component's flag (and, once they exist, each renderable's)
};
