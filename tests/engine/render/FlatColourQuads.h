#pragma once
// Flat-coloured quads for GL tests: a material of the engine's primitive shader answering its colour, and a
// quad placed by a matrix (the identity covers the whole target).

#include "NMaterial.h"
#include "NMatrix.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

// A flat-coloured material of the primitive shader; the colour is its "matinst" answer.
class ColorMaterial : public NMaterial {
public:
    NVec4 color;
    explicit ColorMaterial(NVec4 c, char const* technique = "Colored") : NMaterial(kEnforce), color(c) {
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_Primitive.fxo", NHashedString("Primitive Shader")), NHashedString(technique));
    }
    ~ColorMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Primitive Shader")); }
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name == NHashedString("Color", true) || m->name == NHashedString("Tint", true)) {
            m->SetVector(color);
            return true;
        }
        return NMaterial::InformShaderParam(m, pass, asker);
    }
};

// The engine's two-unit quad placed by a row-vector matrix.
class PlacedQuad : public NMesh {
public:
    NMatrix placement;
    explicit PlacedQuad(NMatrix const& where = NMatrix()) : NMesh(kEnforce), placement(where) { CreateQuad(0, 0, false); }
    ~PlacedQuad() override { DeleteGeometry(); }
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name == NHashedString("wvpMat", true)) {
            m->SetMatrix(placement);
            return true;
        }
        return NMesh::InformShaderParam(m, pass, asker);
    }
};
