#pragma once
// The translucent panel drawn behind the console's text: a quad over the screen's full width whose
// height in pixels its owner sets, darker and more opaque at the top. The menu backdrop derives from it
// with its own colours. It owns its vertex streams and index buffer.

#include "NColor.h"
#include "NMatrix.h"
#include "NMesh.h"

class NConsoleBackdrop : public NMesh {
    N_DECLARE_RTTI(NConsoleBackdrop, NMesh)
public:
    NMatrix transform;  // identity at construction; SetHeight scales y by minus the height

    explicit NConsoleBackdrop(EEnforcement enforcement = kEnforce);
    ~NConsoleBackdrop() override;  // the streams and indices go with it

    void SetHeight(float height);  // a scale by (1, -height, 0): from the top edge down, in pixels
    // Rewrites the four vertex colours (top-left, top-right, bottom-left, bottom-right as R, G, B, A).
    void SetColors(NColor32 const colors[4]);
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;  // "wvpMat"

private:
    NColor32 colors[4];
    void Build();
};
