// The renderer's side of shader parameters: turning a loaded shader's programs into parameter handles,
// samplers and scope sets, the typed setters informants write through, binding textures to samplers,
// and the shader registry by name.

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "NGLObjMgr.h"
#include "NGLObjectSampler.h"
#include "NGLObjectShader.h"
#include "NGLObjectShaderParamHandle.h"
#include "NGLObjectShaderTextureParamHandle.h"
#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NGLObjectTexture.h"
#include "NLogger.h"
#include "NMatrix.h"
#include "NRenderTarget.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NShaderMgr.h"
#include "NStringMgr.h"
#include "NTexMgr.h"
#include "NVec4.h"

namespace {

// GL reports uniform names into a buffer of this size; longer names arrive cut.
constexpr GLsizei kUniformNameBytes = 64;

// The result is the name's position in the table plus one, so the order of kNames must follow the
// values of EShaderParamType: "matrix" sits at index 3 and gives 4. Case is ignored, and a name
// that is not in the table gives kShaderParamUnknown.
EShaderParamType ParamTypeFromText(char const* text) {
    static char const* const kNames[] = {"int", "float", "vector", "matrix", "bool", "texture"};
    for (int i = 0; i < 6; ++i) {
        if (strcasecmp(text, kNames[i]) == 0) return static_cast<EShaderParamType>(i + 1);
    }
    return kShaderParamUnknown;
}

// Text that matches no scope falls back to the material scope, so the result is one of four known
// constants. BuildPassParams relies on that, since it indexes the wrapper's sets with the result
// without checking it.
int ScopeFromText(char const* text) {
    if (strcasecmp(text, "material") == 0) return kScopeMaterial;
    if (strcasecmp(text, "matinst") == 0) return kScopeMatInst;
    if (strcasecmp(text, "renderable") == 0) return kScopeRenderable;
    if (strcasecmp(text, "rendinst") == 0 || strcasecmp(text, "instance") == 0) return kScopeRendInst;
    return kScopeMaterial;
}

bool IsSamplerType(GLenum type) {
    return type == GL_SAMPLER_1D || type == GL_SAMPLER_2D || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_SHADOW ||
           type == GL_SAMPLER_1D_SHADOW;
}

// What a setter may write into a uniform of the handle's GL type; a mismatch would either raise a GL error
// or write part of the value. Refused values are reported once per uniform.
enum ValueKind { kValueInt, kValueFloat, kValueVector, kValueMatrix, kValueIntArray, kValueFloatArray, kValueVectorArray, kValueMatrixArray };

// A single int may go into a sampler uniform because GL sets a sampler by writing its texture unit
// number. A bool uniform takes ints and floats alike, as GL converts them. The array kinds are
// stricter: vector and matrix arrays are uploaded as packed groups of 4 and 16 floats, so only
// vec4 and mat4 fit.
bool Accepts(GLenum type, ValueKind kind) {
    switch (kind) {
        case kValueInt: return type == GL_INT || type == GL_BOOL || IsSamplerType(type);
        case kValueFloat: return type == GL_FLOAT || type == GL_BOOL;
        case kValueVector: return type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4;
        case kValueMatrix: return type == GL_FLOAT_MAT2 || type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4;
        case kValueIntArray: return type == GL_INT || type == GL_BOOL;
        case kValueFloatArray: return type == GL_FLOAT;
        case kValueVectorArray: return type == GL_FLOAT_VEC4;
        case kValueMatrixArray: return type == GL_FLOAT_MAT4;
    }
    return false;
}

// The table is indexed by the enumerator itself, so a new ValueKind needs its name at the same
// position here and a case in Accepts.
char const* KindName(ValueKind kind) {
    static char const* const kNames[] = {"int", "float", "vector", "matrix", "int array", "float array", "vector array", "matrix array"};
    return kNames[kind];
}

// True when the handle can take the value; otherwise logs once for the handle and answers false.
bool CanWrite(NGLObjectShaderParamHandle* handle, ValueKind kind) {
    // A texture parameter's handle is created with 0 in place of a location, so a value written
    // through it would land in whatever uniform sits at location 0.
    if (handle == nullptr || handle->isTextureParam) return false;
    if (Accepts(handle->glType, kind)) return true;
    // The flag belongs to the handle, not to the kind of value: after one refused float, a refused
    // matrix on the same handle is silent too.
    if (!handle->mismatchLogged) {
        handle->mismatchLogged = true;
        LogLine(FormatString("NRenderer: refused to write a %s into the uniform at location %u of GL type 0x%04x", KindName(kind), handle->glName,
                             handle->glType));
    }
    return false;
}

// An array never writes past the uniform's own elements.
GLsizei ArrayCount(NGLObjectShaderParamHandle* handle, int n) {
    // Callers take 0 as "write nothing", which covers zero and negative counts.
    if (n < 1) return 0;
    // A handle with no recorded size counts as a single element. With 4 elements in the uniform, a
    // request for 10 writes 4 and a request for 3 writes 3.
    int const limit = handle->arraySize > 0 ? handle->arraySize : 1;
    return static_cast<GLsizei>(n < limit ? n : limit);
}

}  // namespace

// ---- Building a shader's parameters ---------------------------------------------------------------

void NRenderer::BuildShaderParams(NShader* shader, NHashedString, NGLObjectShader*& list) {
    // Works in two rounds. The first gives the shader its named techniques and needs no GL; the
    // second prepares every pass for its parameters and runs only with a context.
    if (shader == nullptr || list == nullptr) return;
    for (uint32_t t = 0; t < list->techniques.count; ++t) {
        NGLObjectTechnique* const technique = list->techniques[t];
        if (technique == nullptr) continue;
        shader->AddTechnique(new NTechnique(shader, NHashedString(technique->name.text)));
    }
    if (!HasContext()) return;
    for (uint32_t t = 0; t < list->techniques.count; ++t) {
        NGLObjectTechnique* const technique = list->techniques[t];
        if (technique == nullptr) continue;
        for (uint32_t p = 0; p < technique->passes.count; ++p) {
            NGLObjectTechniquePass* const pass = technique->passes[p];
            if (pass == nullptr) continue;
            // LinkPass reads the owner once the program exists and calls BuildPassParams with it;
            // a pass without an owner links but gets no parameters.
            pass->owner = shader;
            // The pass's address is the key under which BuildPassParams looks for the wrapper, so
            // this insertion has to come before that call.
            shader->paramSets.insert(new NShaderParamSetWrapper(), static_cast<void*>(pass));
            // A pass not linked yet gets its parameters when it is (NRenderer::LinkPass).
            if (pass->linkState == NGLObjectTechniquePass::kLinked) BuildPassParams(shader, pass);
        }
    }
}

// Runs in three steps whose order matters: handles for the program's uniforms, then samplers that
// attach to those handles, then the declared parameters that go into the scope sets. It needs a
// linked program and a wrapper already stored by BuildShaderParams.
void NRenderer::BuildPassParams(NShader* shader, NGLObjectTechniquePass* pass) {
    if (shader == nullptr || pass == nullptr || pass->paramsBuilt || pass->glName == 0 || !HasContext()) return;
    auto* const wrapperNode = shader->paramSets.find(static_cast<void*>(pass));
    if (wrapperNode == nullptr || wrapperNode->value == nullptr) return;
    NShaderParamSetWrapper* const wrapper = wrapperNode->value;
    // Set only after the wrapper was found, so a call that came too early can be repeated, while a
    // second full run would create the samplers twice.
    pass->paramsBuilt = true;
    NHashedString const uniformsSection("Uniforms", true);
    NHashedString const textureKey("Texture", true);
    GLuint const program = pass->glName;

    // Uniform handles, under the names GL reports.
    GLint uniformCount = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i) {
        char nameBuffer[kUniformNameBytes] = {};
        GLsizei nameLength = 0;
        GLint arraySize = 0;
        GLenum glType = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), kUniformNameBytes, &nameLength, &arraySize, &glType, nameBuffer);
        // Arrays are reported as "name[0]"; parameters name them without the index.
        char* const bracket = std::strchr(nameBuffer, '[');
        if (bracket != nullptr) *bracket = '\0';
        GLint const location = glGetUniformLocation(program, nameBuffer);
        // An active uniform can lack a location, as GL's built-in gl_ uniforms do. Nothing could
        // be written to it, so it gets no handle.
        if (location == -1) continue;
        // For these handles glName holds the uniform's location in this program, which the setters
        // pass to glUniform calls. It means nothing under another program.
        NGLObjectShaderParamHandle* const handle = NGLObjMgr::CreateObject<NGLObjectShaderParamHandle>(static_cast<unsigned int>(location));
        handle->index = i;
        handle->arraySize = arraySize;
        handle->glType = glType;
        NHashedString const key(nameBuffer, true);
        // The first handle under a name stays; the newcomer is in no map yet, so it has to be
        // released here.
        if (pass->paramHandles.contains(key)) {
            NGLObjMgr::ReleaseObject(handle);
            continue;
        }
        pass->paramHandles.insert(handle, key);
    }

    // Samplers: one texture unit per described sampler uniform, in section order.
    int unit = 0;
    for (NUtilMapIter<NUtilMap<NHashedString, NHashedString>, NHashedString> s(pass->samplers); s.valid(); s.next()) {
        auto const* const textureEntry = s.node->value.find(textureKey);
        NHashedString const textureParam = textureEntry != nullptr ? textureEntry->value : NHashedString();
        // The keys of paramHandles are built from the text with the second argument true, so the
        // name is rebuilt that way before the look-up.
        NHashedString const textureParamKey(textureParam.GetString(), true);
        NGLObjectShaderTextureParamHandle* textureHandle = nullptr;
        auto* const existing = pass->paramHandles.find(textureParamKey);
        if (existing != nullptr) {
            // A texture parameter named like a uniform of the pass cannot feed samplers.
            if (existing->value == nullptr || !existing->value->isTextureParam) continue;
            // Samplers that name the same texture parameter share its handle. If two sections both
            // name "Diffuse", one handle lists two sampler uniforms, and one SetShaderTexture call
            // feeds both units.
            textureHandle = static_cast<NGLObjectShaderTextureParamHandle*>(existing->value);
        } else {
            textureHandle = NGLObjMgr::CreateObject<NGLObjectShaderTextureParamHandle>(0);
            // Inserted before the sampler uniform is checked, so the parameter can be found even
            // when the linker dropped its samplers. Its list is then empty and setting a texture
            // on it binds nothing.
            pass->paramHandles.insert(textureHandle, textureParamKey);
        }
        char const* const samplerName = s.node->key.GetString();
        if (samplerName == nullptr || glGetUniformLocation(program, samplerName) == -1) continue;
        auto* const samplerHandle = pass->paramHandles.find(NHashedString(samplerName, true));
        if (samplerHandle == nullptr || samplerHandle->value == nullptr || samplerHandle->value->isTextureParam) continue;
        NGLObjectSampler* const sampler = NGLObjMgr::CreateObject<NGLObjectSampler>(0);
        // The unit advances only for samplers the program really has, so units run from 0 without
        // gaps: of three sections whose second is not in the program, the first gets 0 and the
        // third gets 1.
        sampler->textureUnit = unit++;
        // The section's name is kept because ApplySamplerStates uses it to find the sampler's
        // filter and address states in the pass.
        sampler->samplerName = s.node->key;
        // ReleasePassWrappers reaches the sampler through this field, so a sampler that is not
        // attached to a handle in the map would not be released with the pass.
        samplerHandle->value->sampler = sampler;
        textureHandle->samplers.push(samplerHandle->value);
    }

    // Parameters of the "Uniforms" section, into their scope's set.
    auto const* const uniforms = pass->stateFile.sections.find(uniformsSection);
    if (uniforms == nullptr) return;
    for (NUtilMapIter<NString, NHashedString> e(uniforms->value); e.valid(); e.next()) {
        char const* const entryName = e.node->key.GetString();
        if (entryName == nullptr) continue;
        NUtilVector<NString> parts;
        e.node->value.Split(NString(","), parts);
        // An entry reads type, count, scope: "float,4,matinst" declares four floats in the
        // material-instance scope. An entry with fewer than three parts is skipped.
        if (parts.count < 3) continue;
        EShaderParamType const type = ParamTypeFromText(parts[0].text);
        int const count = std::atoi(parts[1].text);
        int const scope = ScopeFromText(parts[2].text);
        // A texture parameter is a name from the state file rather than a uniform, so it is exempt
        // from this test. Any other entry is dropped when the linked program does not have the
        // uniform.
        if (type != kShaderParamTexture && glGetUniformLocation(program, entryName) == -1) continue;
        wrapper->sets[scope]->AddShaderParam(entryName, pass, type, count);
    }
}

// Finds uniforms and texture parameters alike. BuildPassParams fills the map, so ask after the
// pass has been linked; a name that is not there gives null.
NGLObjectShaderParamHandle* NRenderer::GetShaderParamHandle(NGLObjectTechniquePass* pass, char const* name) {
    if (pass == nullptr || name == nullptr) return nullptr;
    auto* const node = pass->paramHandles.find(NHashedString(name, true));
    return node != nullptr ? node->value : nullptr;
}

// ---- Setters --------------------------------------------------------------------------------------

void NRenderer::SetShaderBool(NGLObjectShaderParamHandle* h, bool value) {
    if (HasContext() && CanWrite(h, kValueInt)) glUniform1i(static_cast<GLint>(h->glName), value ? 1 : 0);
}

// GL has no call of its own for bool arrays: they go up as ints, and any nonzero element becomes
// true.
void NRenderer::SetShaderBoolArray(NGLObjectShaderParamHandle* h, int const* values, int n) {
    if (values != nullptr && HasContext() && CanWrite(h, kValueIntArray) && ArrayCount(h, n) > 0) glUniform1iv(static_cast<GLint>(h->glName), ArrayCount(h, n), values);
}

void NRenderer::SetShaderInt(NGLObjectShaderParamHandle* h, int value) {
    if (HasContext() && CanWrite(h, kValueInt)) glUniform1i(static_cast<GLint>(h->glName), value);
}

void NRenderer::SetShaderIntArray(NGLObjectShaderParamHandle* h, int const* values, int n) {
    if (values != nullptr && HasContext() && CanWrite(h, kValueIntArray) && ArrayCount(h, n) > 0) glUniform1iv(static_cast<GLint>(h->glName), ArrayCount(h, n), values);
}

void NRenderer::SetShaderFloat(NGLObjectShaderParamHandle* h, float value) {
    if (HasContext() && CanWrite(h, kValueFloat)) glUniform1f(static_cast<GLint>(h->glName), value);
}

void NRenderer::SetShaderFloatArray(NGLObjectShaderParamHandle* h, float const* values, int n) {
    if (values != nullptr && HasContext() && CanWrite(h, kValueFloatArray) && ArrayCount(h, n) > 0) glUniform1fv(static_cast<GLint>(h->glName), ArrayCount(h, n), values);
}

// The uniform's GL type decides how many components go up: a vec3 drops w, and a vec2 drops z and
// w.
void NRenderer::SetShaderVector(NGLObjectShaderParamHandle* h, NVec4 const& v) {
    if (!HasContext() || !CanWrite(h, kValueVector)) return;
    GLint const location = static_cast<GLint>(h->glName);
    if (h->glType == GL_FLOAT_VEC3) glUniform3f(location, v.x, v.y, v.z);
    else if (h->glType == GL_FLOAT_VEC2) glUniform2f(location, v.x, v.y);
    else glUniform4f(location, v.x, v.y, v.z, v.w);
}

void NRenderer::SetShaderVectorArray(NGLObjectShaderParamHandle* h, NVec4 const* values, int n) {
    // Requiring at least one element here also guarantees that packed is not empty when the
    // address of its first element is taken below.
    if (values == nullptr || !HasContext() || !CanWrite(h, kValueVectorArray) || ArrayCount(h, n) < 1) return;
    NUtilVector<float> packed;
    GLsizei const count = ArrayCount(h, n);
    // Components are copied one by one, so the upload does not depend on how NVec4 is laid out in
    // memory.
    for (GLsizei i = 0; i < count; ++i) {
        packed.push(values[i].x);
        packed.push(values[i].y);
        packed.push(values[i].z);
        packed.push(values[i].w);
    }
    glUniform4fv(static_cast<GLint>(h->glName), count, &packed[0]);
}

void NRenderer::SetShaderMatrix(NGLObjectShaderParamHandle* h, NMatrix const& m) {
    if (!HasContext() || !CanWrite(h, kValueMatrix)) return;
    GLint const location = static_cast<GLint>(h->glName);
    if (h->glType == GL_FLOAT_MAT3) {
        // Takes the first three elements of each of the first three groups of four, leaving out
        // elements 3, 7 and 11 to 15. GL_FALSE makes GL read each group as a column, as in the 4x4
        // case.
        float const e[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        glUniformMatrix3fv(location, 1, GL_FALSE, e);
    } else if (h->glType == GL_FLOAT_MAT2) {
        float const e[4] = {m[0], m[1], m[4], m[5]};
        glUniformMatrix2fv(location, 1, GL_FALSE, e);
    } else {
        glUniformMatrix4fv(location, 1, GL_FALSE, m.m);
    }
}

void NRenderer::SetShaderMatrixArray(NGLObjectShaderParamHandle* h, NMatrix const* values, int n) {
    if (values == nullptr || !HasContext() || !CanWrite(h, kValueMatrixArray) || ArrayCount(h, n) < 1) return;
    NUtilVector<float> packed;
    GLsizei const count = ArrayCount(h, n);
    for (GLsizei i = 0; i < count; ++i) {
        for (int k = 0; k < 16; ++k) packed.push(values[i].m[k]);
    }
    glUniformMatrix4fv(static_cast<GLint>(h->glName), count, GL_FALSE, &packed[0]);
}

// Binds the named texture to the unit of every sampler fed by this parameter. The parameter's pass
// must be current and its program in use, because the unit numbers are written as uniforms and the
// sampler states come from the current pass. An unknown name leaves the earlier bindings in place.
void NRenderer::SetShaderTexture(NGLObjectShaderParamHandle* h, NHashedString textureName) {
    if (h == nullptr || !h->isTextureParam || textureName == gNullHashedString || !HasContext()) return;
    NTexMgr* const textures = NTexMgr::PeekInstance();
    NTexture* texture = textures != nullptr ? textures->FindTexture(textureName) : nullptr;
    if (texture == nullptr) return;
    if (texture->renderTarget != nullptr && texture->renderTarget->awaitingUse) {
        // Sampled before it was ever drawn into: it gets its objects now (and its name a new wrapper).
        texture->renderTarget->MakeReady();
        // The pointer found before MakeReady must not be used after it, hence the second look-up.
        texture = textures->FindTexture(textureName);
        if (texture == nullptr) return;
    }
    NGLObjectShaderTextureParamHandle* const param = static_cast<NGLObjectShaderTextureParamHandle*>(h);
    for (uint32_t i = 0; i < param->samplers.count; ++i) {
        NGLObjectShaderParamHandle* const samplerUniform = param->samplers[i];
        if (samplerUniform == nullptr || samplerUniform->sampler == nullptr) continue;
        int const unit = samplerUniform->sampler->textureUnit;
        glUniform1i(static_cast<GLint>(samplerUniform->glName), unit);
        // The unit has to be selected before the bind: the bind, the mipmap generation and the
        // sampler states below all act on the active unit. The last sampler's unit stays active
        // after the loop.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        NGLObjectTexture* const glTexture = texture->GetGLTexture();
        // Without a GL texture the unit is bound to 0, so it does not go on sampling what an
        // earlier draw left there.
        glBindTexture(GL_TEXTURE_2D, glTexture != nullptr ? glTexture->glName : 0);
        NRenderTarget* const target = texture->renderTarget;
        // Mip levels are rebuilt only when the target was drawn into since they were last made.
        // Clearing the flag keeps a second sampler of the same parameter from generating them
        // again.
        if (target != nullptr && target->mips && target->drawn) {
            glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
            glGenerateMipmap(GL_TEXTURE_2D);
            target->drawn = false;
        }
        // Comes after the mipmap generation because the choice of minifying filter asks the bound
        // texture whether it has a second level. The states are stored in the texture object, so
        // they are applied at each bind.
        ApplySamplerStates(samplerUniform->sampler->samplerName, textureName);
    }
}

void NRenderer::ClearShaderTexture(int) {}

// ---- Shaders by name ------------------------------------------------------------------------------

NShader* NRenderer::LoadShader(char const* fileName, NHashedString name) { return NShaderMgr::GetInstance()->Acquire(fileName, name); }

void NRenderer::ReleaseShader(NHashedString name) {
    NShaderMgr* const shaders = NShaderMgr::PeekInstance();
    // With no shader manager there is nothing to release, and the call does nothing.
    if (shaders != nullptr) shaders->Release(name);
}

// ---- GL errors --------------------------------------------------------------------------------------

char const* NRenderer::GetGLErrorName(unsigned int error) {
    switch (error) {
        case GL_NO_ERROR: return "GL_NO_ERROR";
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "Unknown GL error code";
    }
}

// Covers the same codes as GetGLErrorName; a code added to one switch belongs in the other too, or
// its name and description will not match.
char const* NRenderer::GetGLErrorDescription(unsigned int error) {
    switch (error) {
        case GL_NO_ERROR: return "No error has been recorded.";
        case GL_INVALID_ENUM:
            return "An unacceptable value is specified for an enumerated argument. The offending command is ignored and has no other side "
                   "effect than to set the error flag.";
        case GL_INVALID_VALUE:
            return "A numeric argument is out of range. The offending function is ignored, having no side effect other than to set the error flag.";
        case GL_INVALID_OPERATION:
            return "The specified operation is not allowed in the current state. The offending command is ignored and has no other side effect "
                   "than to set the error flag.";
        case GL_STACK_OVERFLOW: return "This command would cause a stack overflow. The offending command is ignored and has no other side effect than to set the error flag.";
        case GL_STACK_UNDERFLOW: return "This command would cause a stack underflow. The offending command is ignored and has no other side effect than to set the error flag.";
        case GL_OUT_OF_MEMORY:
            return "There is not enough memory left to execute the command. The state of the GL is undefined, except for the state of the error "
                   "flags, after this error is recorded.";
        default: return "Unknown GL error";
    }
}
