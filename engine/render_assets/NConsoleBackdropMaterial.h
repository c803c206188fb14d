#pragma once
// The material of the console backdrop (and of the menu backdrop, with the menu flag): the backdrop
// shader's "Backdrop" technique, the screen height and the opacity (1 for the console; the menus' fade
// for the menu backdrop).

#include "NMaterial.h"

class NShader;

class NConsoleBackdropMaterial : public NMaterial {
    N_DECLARE_RTTI(NConsoleBackdropMaterial, NMaterial)
public:
    int menu;  // non-zero: the menu backdrop, whose opacity follows the menus' fade
    NShader* shader;

    explicit NConsoleBackdropMaterial(EEnforcement enforcement = kEnforce, int menuFlag = 0);
    ~NConsoleBackdropMaterial() override;  // releases the shader by name
    // "invHalfScreenHeight" = 2 / screen height; "BackdropOpacity".
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
