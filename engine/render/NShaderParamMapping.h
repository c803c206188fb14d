#pragma once
// One shader parameter of a technique pass as informants see it: its name, type, array count and the
// GL handle behind it. The typed setters forward to the renderer, which writes the uniform of the
// program in use; a mapping without a handle writes nothing. A value whose kind does not fit the
// uniform's GL type (a vector into a float, say) is refused by the renderer with one log line.
//
// Texture parameters are set by texture name; the texture manager records which texture each mapping
// holds, and the mapping drops that record when it is cleared or destroyed.

#include "NCloneable.h"
#include "NHashedString.h"

class NGLObjectShaderParamHandle;
class NGLObjectTechniquePass;
class NMatrix;
struct NVec4;

enum EShaderParamType { kShaderParamUnknown = 0, kShaderParamInt = 1, kShaderParamFloat = 2, kShaderParamVector = 3, kShaderParamMatrix = 4,
                        kShaderParamBool = 5, kShaderParamTexture = 6 };

class NShaderParamMapping : public NCloneable {
public:
    NGLObjectShaderParamHandle* handle;  // not owned; null when the pass has no such parameter
    NHashedString name;
    EShaderParamType type;
    int count;
    NGLObjectTechniquePass* pass;        // not owned; null for a clone

    // Takes the handle the pass holds under the name (none when the pass or name is missing).
    NShaderParamMapping(char const* parameterName, NGLObjectTechniquePass* techniquePass, EShaderParamType parameterType, int arrayCount);
    ~NShaderParamMapping() override;  // the texture record goes
    NCloneable* Clone() override;     // same handle, name, type and count; no pass

    virtual void SetBool(bool value);
    virtual void SetBoolArray(int const* values, int n);
    virtual void SetInt(int value);
    virtual void SetIntArray(int const* values, int n);
    virtual void SetFloat(float value);
    virtual void SetFloatArray(float const* values, int n);
    virtual void SetVector(NVec4 const& value);
    virtual void SetVectorArray(NVec4 const* values, int n);
    virtual void SetMatrix(NMatrix const& value);
    virtual void SetMatrixArray(NMatrix const* values, int n);
    virtual void SetTexture(NHashedString textureName);  // records the texture, then binds it
    virtual void ClearTexture();                          // drops the record

    NShaderParamMapping(NShaderParamMapping const&) = delete;
    NShaderParamMapping& operator=(NShaderParamMapping const&) = delete;
};
