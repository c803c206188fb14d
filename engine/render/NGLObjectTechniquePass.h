#pragma once
// One pass of a technique: its linked GL program (the GL name), the shaders it was linked from, and what
// its state file declares: vertex attributes, uniform handles, fixed-function render states and samplers.
// A pass loaded from technique files is compiled and linked when it is first drawn (NRenderer::LinkPass):
// until then it holds no GL object, only its state tables and the stem of its GLSL file names.

#include "NGLObject.h"
#include "NHashedString.h"
#include "NINIFile.h"
#include "NString.h"
#include "NUtilMap.h"
#include "StreamUsage.h"

class NGLObjectShaderParamHandle;
class NShader;

class NGLObjectTechniquePass : public NGLObject {
public:
    enum ELinkState { kLinkPending, kLinked, kLinkFailed };

    unsigned int vertexShader;    // GL name
    unsigned int fragmentShader;  // GL name
    NUtilMap<NGLObjectShaderParamHandle*, NHashedString> paramHandles;  // by uniform or texture parameter name; not owned
    NString name;
    NINIFile stateFile;           // the whole state file; section and key names hashed with letter case
    NUtilMap<NHashedString, StreamUsage> attributes;     // usage -> GLSL attribute name
    NUtilMap<NHashedString, NHashedString> renderStates; // state key -> value
    NUtilMap<NUtilMap<NHashedString, NHashedString>, NHashedString> samplers;  // sampler section -> (key -> value)
    NShader* owner;               // not owned
    // The program's location of each usage's attribute, asked of GL once after linking; -1 when the pass
    // names no attribute for the usage or GL has none of that name.
    int attributeLocations[SU_NONE + 1];
    // Whether the program is built yet. A pass made around a program (or none) counts as linked; the
    // technique loader marks its passes pending. A failed pass stays failed: it is reported once.
    ELinkState linkState;
    NString sourceStem;       // base_technique_pass: the GLSL files are this followed by "_VS.glsl" and "_PS.glsl"
    NString techniqueName;    // for the error reports
    bool paramsBuilt;         // the owner's parameter sets hold this pass's mappings

    explicit NGLObjectTechniquePass(unsigned int program)
        : NGLObject(program), vertexShader(0), fragmentShader(0), name(), owner(nullptr), linkState(kLinked), paramsBuilt(false) {
        for (int& location : attributeLocations) location = -1;
        stateFile.caseSensitiveSections = true;
        stateFile.caseSensitiveKeys = true;
    }
    ~NGLObjectTechniquePass() override {
        paramHandles.clear();
        attributes.clear();
        renderStates.clear();
        samplers.clear();
        stateFile.Clear();
        name = "";
        sourceStem = "";
        techniqueName = "";
    }
};
