#pragma once
// The material of the console's and the menus' backdrop: the backdrop shader, the render height (the
// backdrop's height is given in the pixels of the text drawn over it), and for the menus' backdrop the
// menu manager's backdrop opacity (the console's is always opaque).

#include "NMaterial.h"

class NConsoleBackdropMaterial : public NMaterial {
    N_DECLARE_RTTI(NConsoleBackdropMaterial, NMaterial)
public:
    int menu;             // non-zero: the menus' backdrop
    bool folded = false;  // this frame's draws under it darken themselves (NMenuMgr::FoldBackdrop): it draws nothing

    NConsoleBackdropMaterial(EEnforcement enforcement, int menuFlag);
    ~NConsoleBackdropMaterial() override;
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    float GetOpacity() const;  // "BackdropOpacity": the menus' backdrop opacity (0 without a manager), or 1 for the console's
    // The engine's own class (not a derived one, which may draw otherwise) while folded or while its
    // opacity is 0 or below: the backdrop's colour alpha is multiplied by it and blended.
    bool DrawsNothing() override;
};
