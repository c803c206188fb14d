#pragma once
// The depth backdrop entity: it owns the application's depth-backdrop quad (NDepthBackdropQuad unless the
// application supplies its own) in its renderable component and registers it in the default backdrop
// group, so every frame's scene starts from the far plane.

#include "NEntity.h"

class NDepthBackdrop : public NEntity {
    N_DECLARE_RTTI(NDepthBackdrop, NEntity)
public:
    // A renderable component holding the application's quad under the default name, in the default
    // backdrop group.
    explicit NDepthBackdrop(EEnforcement enforcement = kEnforce);
    ~NDepthBackdrop() override;  // the quad leaves the renderer and is deleted
};
