// A test double of the look's world material: it draws the tile atlas as it is, leaving out the mask
// colour, placed by the "wvpMat" the world entities answer (the sub-palette colouring comes with the CRT
// look). Shared by the world's draw tests and its benchmark, with the technique files it loads.
#pragma once

#include <fstream>
#include <string>

#include "NMaterial.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

namespace WorldTest {

// The shader stages and the pass state.
inline constexpr char kVertexShader[] =
    "#version 120\n"
    "attribute vec3 inPos;\n"
    "attribute vec2 inUV;\n"
    "attribute vec2 inPalUV;\n"
    "uniform mat4 wvpMat;\n"
    "varying vec2 uv;\n"
    "void main() { uv = inUV + inPalUV * 0.0; gl_Position = wvpMat * vec4(inPos, 1.0); }\n";
inline constexpr char kPixelShader[] =
    "#version 120\n"
    "uniform sampler2D DiffuseSampler;\n"
    "uniform vec4 MaskColor;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "    vec4 t = texture2D(DiffuseSampler, uv);\n"
    "    if (distance(t.rgb, MaskColor.rgb) < 0.01) discard;\n"
    "    gl_FragColor = vec4(t.rgb, 1.0);\n"
    "}\n";
inline constexpr char kState[] =
    "[Attributes]\n"
    "inPos = POSITION\n"
    "inUV = TEXCOORD0\n"
    "inPalUV = TEXCOORD1\n"
    "[Uniforms]\n"
    "DiffuseMap = texture,1,material\n"
    "MaskColor = vector,1,material\n"
    "wvpMat = matrix,1,renderable\n"
    "[RenderStates]\n"
    "ZEnable = False\n"
    "ZWriteEnable = False\n"
    "CullMode = None\n"
    "[DiffuseSampler]\n"
    "Texture = DiffuseMap\n"
    "AddressU = Clamp\n"
    "AddressV = Clamp\n"
    "MagFilter = Point\n"
    "MinFilter = Point\n"
    "MipFilter = None\n";

class AtlasMaterial : public NMaterial {
public:
    AtlasMaterial() : NMaterial(kEnforce) {
        SetTechnique(NRenderer::GetInstance()->LoadShader("TestWorld.fxo", NHashedString("Test World Shader")), NHashedString("WorldTech"));
    }
    ~AtlasMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Test World Shader")); }
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override {
        static NHashedString const diffuse("DiffuseMap"), mask("MaskColor");
        if (mapping->name == diffuse) {
            mapping->SetTexture(NHashedString("Texture_WorldTiles"));
            return true;
        }
        if (mapping->name == mask) {
            mapping->SetVector(NVec4(1.0f, 0.0f, 1.0f, 1.0f));
            return true;
        }
        return NMaterial::InformShaderParam(mapping, passName, asker);
    }
};

// Writes the technique files of "TestWorld.fxo" into the folder (a stream source for the renderer).
inline bool WriteAtlasTechnique(std::string const& folder) {
    struct File {
        char const* name;
        char const* text;
    } const files[] = {
        {"TestWorld_GLSL.xml", "<technique name=\"WorldTech\"><pass name=\"P0\" /></technique>"},
        {"TestWorld_WorldTech_P0_VS.glsl", kVertexShader},
        {"TestWorld_WorldTech_P0_PS.glsl", kPixelShader},
        {"TestWorld_WorldTech_P0_State.ini", kState},
    };
    for (File const& file : files) {
        std::ofstream out(folder + "/" + file.name, std::ios::binary | std::ios::trunc);
        out << file.text;
        if (!out.good()) return false;
    }
    return true;
}

}  // namespace WorldTest
