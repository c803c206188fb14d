#include "NRenderableComponent.h"

NRenderableComponent::NRenderableComponent() : visible(true) {}

void NRenderableComponent::SetVisible(bool show) { visible = show; }
