/*
 * Answers the shader parameters common to the materials that show the console picture: its size,
 * the reciprocal of that size and the pixel sharpness. The sharpness is read from the settings at
 * each query, and other names pass on to the base class.
 */
#include "GameSceneMaterial.h"

#include "LookSettings.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

float GameSceneMaterial::PixelSharpness() {
    static LookSetting const sharpness("CRT", "PixelSharpness");
    // The setting runs the opposite way to the value sent: 0.3 gives 0.7, while 1 gives 0, which
    // is raised to 0.01, and -1 gives 2, which is lowered to 0.99.
    float const s = 1.0f - sharpness.Float();
    float const low = s > kMinSharpness ? s : kMinSharpness;
    return low < kMaxSharpness ? low : kMaxSharpness;
}

bool GameSceneMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kScreenSize("ScreenSize", true);
    static NHashedString const kRcpScreenSize("RcpScreenSize", true);
    static NHashedString const kPixelSharpness("PixelSharpness", true);
    if (mapping == nullptr) return false;
    if (mapping->name == kScreenSize) {
        mapping->SetVector(NVec4(kScreenWidth, kScreenHeight, 0.0f, 0.0f));
        return true;
    }
    if (mapping->name == kRcpScreenSize) {
        mapping->SetVector(NVec4(1.0f / kScreenWidth, 1.0f / kScreenHeight, 0.0f, 0.0f));
        return true;
    }
    if (mapping->name == kPixelSharpness) {
        mapping->SetFloat(PixelSharpness());
        return true;
    }
    return NPostMaterial::InformShaderParam(mapping, passName, asker);
}
