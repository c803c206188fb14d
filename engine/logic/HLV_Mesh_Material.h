#pragma once
// The logo mesh's material: the shader "__VORK_HLV_Mesh.fxo" (technique "HLVMeshTech"), the surface
// "hlv_grid.bmp" and the sweep mask "hlv_grid_mask.bmp", all by name for as long as it lives. The mask
// progress (0 to 1) moves the sweep that reveals the mesh.

#include "NMaterial.h"

class NShader;

class HLV_Mesh_Material : public NMaterial {
    N_DECLARE_RTTI(HLV_Mesh_Material, NMaterial)
public:
    NShader* shader;     // null when the shader could not be loaded
    float maskProgress;  // 0 at construction

    explicit HLV_Mesh_Material(EEnforcement enforcement = kEnforce);
    ~HLV_Mesh_Material() override;

    // "HLVMeshTexture", "HLVMeshMaskTexture", "MaskOffset"; others go to the base (and so to the splash).
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
