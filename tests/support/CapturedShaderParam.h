#pragma once
// A shader parameter that keeps what an informant gives it instead of sending it to GL, for tests that ask
// materials and informants for their answers without a draw.

#include "NMatrix.h"
#include "NShaderParamMapping.h"
#include "NVec3.h"
#include "NVec4.h"

namespace test_support {

class CapturedShaderParam : public NShaderParamMapping {
public:
    explicit CapturedShaderParam(char const* name) : NShaderParamMapping(name, nullptr, kShaderParamUnknown, 1) {}
    void SetFloat(float value) override { f = value; }
    void SetVector(NVec4 const& value) override { v = value; }
    void SetMatrix(NMatrix const& value) override { m = value; }
    void SetTexture(NHashedString textureName) override { texture = textureName; }
    float f = -1.0f;
    NVec4 v;
    NMatrix m;
    NHashedString texture;
};

// A point (x, y, 0) as a row vector through the matrix (translation in elements 12 to 14).
inline NVec3 TransformPoint(NMatrix const& m, float x, float y) {
    return NVec3(x * m.m[0] + y * m.m[4] + m.m[12], x * m.m[1] + y * m.m[5] + m.m[13], x * m.m[2] + y * m.m[6] + m.m[14]);
}

}  // namespace test_support
