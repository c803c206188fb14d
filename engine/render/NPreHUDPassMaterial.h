#pragma once
// The engine's post material of the pre-HUD pass: it draws the scene's texture with the chosen level
// of anti-aliasing.

#include "NPostMaterial.h"

class NPreHUDPassMaterial : public NPostMaterial {
    N_DECLARE_RTTI(NPreHUDPassMaterial, NPostMaterial)
public:
    static constexpr int kMaxAntiAliasLevel = 4;

    int antiAliasLevel;  // 0 (off) to 4

    explicit NPreHUDPassMaterial(int level);  // the level held to 0 to 4
    ~NPreHUDPassMaterial() override {}
};
