#pragma once
// The API-neutral shader a material draws with: the named techniques of one shader file, and per
// technique pass the four parameter sets the renderer hands to the informants of a draw. Shaders are
// shared by name through NShaderMgr (NRenderer::LoadShader and ReleaseShader).

#include "NHashedString.h"
#include "NShaderParamSet.h"
#include "NUtilMap.h"

class NGLObjectShader;
class NGLObjectTechnique;
class NGLObjectTechniquePass;
class NShader;

// One technique of a shader: the GL technique of that name in the shader's technique list.
struct NTechnique {
    NShader* shader;
    NHashedString name;
    NGLObjectTechnique* glTechnique;  // not owned; null when the list lacks the name

    NTechnique(NShader* owner, NHashedString techniqueName);
};

class NShader {
public:
    NUtilMap<NShaderParamSetWrapper*, void*> paramSets;  // technique pass -> its four sets; owned
    NHashedString name;
    NGLObjectShader* techniqueList;                      // from NRenderer::LoadTechniques; released with the shader
    NUtilMap<NTechnique*, NHashedString> techniques;     // by name; owned

    // Loads the file's techniques and builds their parameter sets.
    NShader(char const* fileName, NHashedString shaderName);
    virtual ~NShader();

    void AddTechnique(NTechnique* technique);          // a second of the same name replaces (and deletes) the first
    NTechnique* FindTechnique(NHashedString techniqueName) const;  // or null
    // Informs the scope's set of the pass (0-3) when it holds a mapping; informed becomes true then.
    void InformParams(int scope, NShaderParamInformant* informant, NHashedString pass, bool& informed, NGLObjectTechniquePass* techniquePass);
    // Makes this the renderer's current shader and drops the texture record of every mapping.
    void FlushParams();
    void ReleaseDynamic();
    void RenewDynamic();

    NShader(NShader const&) = delete;
    NShader& operator=(NShader const&) = delete;
};
