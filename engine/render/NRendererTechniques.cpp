// The renderer's technique operations: loading a shader's technique files into GL programs, releasing
// them, the current technique and pass, and turning a pass's render and sampler states into GL state.

#include <GL/glew.h>

#include <cstring>
#include <memory>

#include "NGLObjMgr.h"
#include "NGLObjectSampler.h"
#include "NGLObjectShader.h"
#include "NGLObjectShaderParamHandle.h"
#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NLogger.h"
#include "NMessageBox.h"
#include "NRenderer.h"
#include "NShaderSourceFilter.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NTechniqueParser.h"

namespace {

// The compiled-effect extension (".fxo") that a shader file name ends with.
constexpr int kEffectExtensionLength = 4;
// GL's info logs are shown whole up to this size; a driver's log is a few lines per error.
constexpr GLint kMaxInfoLogBytes = 64 * 1024;

NShaderSourceFilter gSourceFilter = nullptr;

// Whether a source holds the file within the size a technique file may have; a log line says why not.
bool TechniqueFileIsReadable(char const* name) {
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    if (!streams->FileExists(name, NStreamMgr::kLookInSources)) {
        LogLine(FormatString("NRenderer: the technique file %s is missing", name));
        return false;
    }
    int const size = streams->GetFileSize(name, NStreamMgr::kLookInSources);
    if (size < 0 || size > NTechniqueParser::kMaxFileBytes) {
        LogLine(FormatString("NRenderer: refused the technique file %s (%d bytes; at most %d)", name, size, NTechniqueParser::kMaxFileBytes));
        return false;
    }
    return true;
}

// The whole file, zero-terminated, through the stream sources. False, with a log line, when no source
// holds it or it is too large to be one of the engine's technique files.
bool ReadTechniqueFile(char const* name, std::unique_ptr<char[]>& text, int& length) {
    if (!TechniqueFileIsReadable(name)) return false;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    char* buffer = nullptr;
    int read = -1;
    if (!streams->ReadFile(name, &buffer, &read, NStreamMgr::kLookInSources, true) || buffer == nullptr || read < 0) {
        delete[] buffer;
        LogLine(FormatString("NRenderer: could not read the technique file %s", name));
        return false;
    }
    text.reset(buffer);
    length = read;
    return true;
}

// The info log GL keeps for a shader or a program, read with that kind's pair of calls; at most
// kMaxInfoLogBytes of it, and empty when there is none.
NString GetInfoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog) {
    GLint size = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &size);
    if (size <= 0) return NString();
    if (size > kMaxInfoLogBytes) size = kMaxInfoLogBytes;
    std::unique_ptr<char[]> log(new char[size + 1]);
    GLsizei written = 0;
    getLog(object, size, &written, log.get());
    log[written > 0 && written <= size ? written : 0] = '\0';
    return NString(log.get());
}

NString GetShaderInfoLog(GLuint shader) { return GetInfoLog(shader, glGetShaderiv, glGetShaderInfoLog); }

NString GetProgramInfoLog(GLuint program) { return GetInfoLog(program, glGetProgramiv, glGetProgramInfoLog); }

// Compiles one stage; on failure shows the error box (stageText names the stage in it) and logs the file.
GLuint CompileStage(GLenum stage, char const* source, int length, char const* fileName, char const* technique, char const* pass,
                    char const* stageText, bool& ok) {
    GLuint const shader = glCreateShader(stage);
    GLint const sourceLength = length;
    glShaderSource(shader, 1, &source, &sourceLength);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    ok = status == GL_TRUE;
    if (!ok) {
        NString const log = GetShaderInfoLog(shader);
        LogLine(FormatString("NRenderer: the %s shader %s (technique %s, pass %s) does not compile", stageText, fileName, technique, pass));
        NString const message = FormatString("Error in %s shader compilation.\n\nSource file: %s\nTechnique: %s\nPass: %s\n\n%s", stageText,
                                             fileName, technique, pass, log.text);
        ShowMessageBox(message.text, "GLSL Shader Compile Error", kMessageBoxError);
    }
    return shader;
}

// Releases the pass's parameter handles and the samplers they refer to, each once, then the pass.
void ReleasePassWrappers(NGLObjectTechniquePass* pass) {
    NUtilVector<NGLObject*> handles;
    NUtilVector<NGLObject*> samplers;
    for (NUtilMapIter<NGLObjectShaderParamHandle*, NHashedString> it(pass->paramHandles); it.valid(); it.next()) {
        NGLObjectShaderParamHandle* const handle = it.node->value;
        if (handle == nullptr) continue;
        handles.pushUniqueElement(handle);
        if (handle->sampler != nullptr) samplers.pushUniqueElement(handle->sampler);
    }
    pass->paramHandles.clear();
    for (uint32_t i = 0; i < samplers.count; ++i) NGLObjMgr::ReleaseObject(samplers[i]);
    for (uint32_t i = 0; i < handles.count; ++i) NGLObjMgr::ReleaseObject(handles[i]);
    NGLObjMgr::ReleaseObject(pass);
}

// True when the texture bound to GL_TEXTURE_2D has more than its first level to sample from.
bool BoundTextureHasMipLevels() {
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    if (maxLevel < 1) return false;
    GLint secondLevelWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &secondLevelWidth);
    return secondLevelWidth > 0;
}

// The file's text as it is to be compiled: through the installed filter, if any. False when it refused.
bool FilterTechniqueSource(char const* name, std::unique_ptr<char[]>& text, int& length) {
    if (gSourceFilter == nullptr) return true;
    std::string source(text.get(), static_cast<size_t>(length));
    if (!gSourceFilter(name, source)) return false;
    if (source.size() > static_cast<size_t>(NTechniqueParser::kMaxFileBytes)) {
        LogLine(FormatString("NRenderer: refused the technique file %s (%d bytes once its shared files are in; at most %d)", name,
                             static_cast<int>(source.size() > 0x7fffffff ? 0x7fffffff : source.size()), NTechniqueParser::kMaxFileBytes));
        return false;
    }
    text.reset(new char[source.size() + 1]);
    std::memcpy(text.get(), source.data(), source.size());
    text[source.size()] = '\0';
    length = static_cast<int>(source.size());
    return true;
}

}  // namespace

void NSetShaderSourceFilter(NShaderSourceFilter filter) { gSourceFilter = filter; }

NShaderSourceFilter NGetShaderSourceFilter() { return gSourceFilter; }

// ---- Loading and releasing --------------------------------------------------------------------

void NRenderer::LoadTechniques(char const* shaderFile, NGLObjectShader*& out) {
    out = nullptr;
    size_t const nameLength = shaderFile != nullptr ? std::strlen(shaderFile) : 0;
    if (nameLength <= static_cast<size_t>(kEffectExtensionLength)) {
        LogLine(FormatString("NRenderer: \"%s\" names no shader file", shaderFile != nullptr ? shaderFile : "(null)"));
        return;
    }
    NString const base(shaderFile, static_cast<int>(nameLength) - kEffectExtensionLength);
    NString const descriptionName = base + "_GLSL.xml";
    // A shader without a description simply has no techniques.
    if (!NStreamMgr::GetInstance()->FileExists(descriptionName.text, NStreamMgr::kLookInSources)) return;
    if (context == nullptr) {
        LogLine(FormatString("NRenderer: cannot build the techniques of %s without a GL context", shaderFile));
        return;
    }
    std::unique_ptr<char[]> description;
    int descriptionLength = 0;
    if (!ReadTechniqueFile(descriptionName.text, description, descriptionLength)) return;
    NUtilVector<NTechniqueDescription> techniques;
    if (!NTechniqueParser::ParseDescription(description.get(), descriptionLength, techniques)) {
        LogLine(FormatString("NRenderer: refused %s: more than %d techniques or %d passes in one", descriptionName.text,
                             NTechniqueParser::kMaxTechniques, NTechniqueParser::kMaxPassesPerTechnique));
        return;
    }
    description.reset();

    NGLObjectShader* const list = NGLObjMgr::CreateObject<NGLObjectShader>(0);
    for (uint32_t t = 0; t < techniques.count; ++t) {
        NTechniqueDescription const& source = techniques[t];
        NGLObjectTechnique* const technique = NGLObjMgr::CreateObject<NGLObjectTechnique>(0);
        technique->name = source.name;
        bool complete = true;
        for (uint32_t p = 0; p < source.passes.count && complete; ++p) {
            NGLObjectTechniquePass* const pass = BuildTechniquePass(base.text, source.name.text, source.passes[p].text);
            if (pass != nullptr) technique->passes.push(pass);
            else complete = false;
        }
        if (complete) {
            list->techniques.push(technique);
            continue;
        }
        // Drawing with some of a technique's passes would draw something else than it asks for.
        LogLine(FormatString("NRenderer: left out the technique %s of %s", source.name.text, shaderFile));
        for (uint32_t p = 0; p < technique->passes.count; ++p) DeleteTechniquePass(technique->passes[p]);
        NGLObjMgr::ReleaseObject(technique);
    }
    out = list;
}

NGLObjectTechniquePass* NRenderer::BuildTechniquePass(char const* base, char const* technique, char const* passName) {
    NString const stem = FormatString("%s_%s_%s", base, technique, passName);
    NString const vertexName = stem + "_VS.glsl";
    NString const fragmentName = stem + "_PS.glsl";
    NString const stateName = stem + "_State.ini";
    // The GLSL files are read when the pass is first drawn; a pass that could never be built is refused
    // now, as its state file is read now (the draw needs its states and samplers, not its program).
    std::unique_ptr<char[]> stateText;
    int stateLength = 0;
    if (!TechniqueFileIsReadable(vertexName.text) || !TechniqueFileIsReadable(fragmentName.text) ||
        !ReadTechniqueFile(stateName.text, stateText, stateLength)) {
        return nullptr;
    }
    NGLObjectTechniquePass* const pass = NGLObjMgr::CreateObject<NGLObjectTechniquePass>(0);
    pass->name = passName;
    pass->techniqueName = technique;
    pass->sourceStem = stem;
    pass->linkState = NGLObjectTechniquePass::kLinkPending;
    NTechniqueParser::FillPassTables(*pass, stateText.get(), stateLength);
    return pass;
}

bool NRenderer::LinkPass(NGLObjectTechniquePass* pass) {
    if (pass == nullptr) return false;
    if (pass->linkState == NGLObjectTechniquePass::kLinked) return true;
    if (pass->linkState == NGLObjectTechniquePass::kLinkFailed || !HasContext()) return false;
    // Whatever happens below, this pass is not built a second time: a failure is reported once.
    pass->linkState = NGLObjectTechniquePass::kLinkFailed;
    NString const vertexName = pass->sourceStem + "_VS.glsl";
    NString const fragmentName = pass->sourceStem + "_PS.glsl";
    char const* const technique = pass->techniqueName.text;
    char const* const passName = pass->name.text;
    std::unique_ptr<char[]> vertexText;
    std::unique_ptr<char[]> fragmentText;
    int vertexLength = 0;
    int fragmentLength = 0;
    if (!ReadTechniqueFile(vertexName.text, vertexText, vertexLength) || !ReadTechniqueFile(fragmentName.text, fragmentText, fragmentLength) ||
        !FilterTechniqueSource(vertexName.text, vertexText, vertexLength) || !FilterTechniqueSource(fragmentName.text, fragmentText, fragmentLength)) {
        return false;
    }

    // Both stages are compiled before giving up, so one build reports every error of the pass.
    bool vertexOk = false;
    bool fragmentOk = false;
    GLuint const vertex = CompileStage(GL_VERTEX_SHADER, vertexText.get(), vertexLength, vertexName.text, technique, passName, "vertex", vertexOk);
    GLuint const fragment =
        CompileStage(GL_FRAGMENT_SHADER, fragmentText.get(), fragmentLength, fragmentName.text, technique, passName, "pixel", fragmentOk);
    vertexText.reset();
    fragmentText.reset();
    if (!vertexOk || !fragmentOk) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    GLuint const program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps what it was linked from; the shader objects only hold the compiler's copy of
    // each stage, which nothing needs once the program is linked.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        NString const log = GetProgramInfoLog(program);
        LogLine(FormatString("NRenderer: %s and %s (technique %s, pass %s) do not link", vertexName.text, fragmentName.text, technique, passName));
        NString const message = FormatString("Error in shader linking.\n\nSource files: %s / %s\nTechnique: %s\nPass: %s\n\n%s", vertexName.text,
                                             fragmentName.text, technique, passName, log.text);
        ShowMessageBox(message.text, "GLSL Program Link Error", kMessageBoxError);
        glDeleteProgram(program);
        return false;
    }

    pass->glName = program;
    pass->linkState = NGLObjectTechniquePass::kLinked;
    ++linkedPrograms;
    // Locations belong to the linked program and never change: asked once here, not at every bind.
    for (NUtilMapIter<NHashedString, StreamUsage> it(pass->attributes); it.valid(); it.next()) {
        int const usage = static_cast<int>(it.node->key);
        char const* const attribute = it.node->value.GetString();
        if (usage < 0 || usage > SU_NONE || attribute == nullptr) continue;
        pass->attributeLocations[usage] = glGetAttribLocation(program, attribute);
    }
    if (pass->owner != nullptr) BuildPassParams(pass->owner, pass);
    return true;
}

bool NRenderer::LinkTechnique(NGLObjectTechnique* technique) {
    if (technique == nullptr) return false;
    bool usable = true;
    bool failedNow = false;
    // Every pass is built, so that one draw reports every broken pass of the technique.
    for (uint32_t p = 0; p < technique->passes.count; ++p) {
        NGLObjectTechniquePass* const pass = technique->passes[p];
        if (pass == nullptr) {
            usable = false;
            continue;
        }
        bool const pending = pass->linkState == NGLObjectTechniquePass::kLinkPending;
        if (LinkPass(pass)) continue;
        usable = false;
        if (pending && pass->linkState == NGLObjectTechniquePass::kLinkFailed) failedNow = true;
    }
    if (failedNow) LogLine(FormatString("NRenderer: the technique %s draws nothing: a pass of it did not compile or link", technique->name.text));
    return usable;
}

int NRenderer::LinkTechniques(NGLObjectShader* list) {
    if (list == nullptr) return 0;
    int usable = 0;
    for (uint32_t t = 0; t < list->techniques.count; ++t) {
        if (LinkTechnique(list->techniques[t])) ++usable;
    }
    return usable;
}

void NRenderer::DeleteTechniquePass(NGLObjectTechniquePass* pass) {
    if (pass == nullptr) return;
    if (context != nullptr) {
        if (pass->glName != 0) {
            if (pass->vertexShader != 0) glDetachShader(pass->glName, pass->vertexShader);
            if (pass->fragmentShader != 0) glDetachShader(pass->glName, pass->fragmentShader);
            glDeleteProgram(pass->glName);
        }
        if (pass->vertexShader != 0) glDeleteShader(pass->vertexShader);
        if (pass->fragmentShader != 0) glDeleteShader(pass->fragmentShader);
    }
    if (currentPass == pass) currentPass = nullptr;
    ReleasePassWrappers(pass);
}

void NRenderer::ReleaseTechniques(NGLObjectShader*& list) {
    if (list == nullptr) return;
    for (uint32_t t = 0; t < list->techniques.count; ++t) {
        NGLObjectTechnique* const technique = list->techniques[t];
        if (technique == nullptr) continue;
        for (uint32_t p = 0; p < technique->passes.count; ++p) DeleteTechniquePass(technique->passes[p]);
        if (currentTechnique == technique) currentTechnique = nullptr;
        NGLObjMgr::ReleaseObject(technique);
    }
    // The renderer must not go on drawing with a list that is gone.
    if (currentTechniqueList == list) SetCurrentShader(nullptr);
    NGLObjMgr::ReleaseObject(list);
    list = nullptr;
}

void NRenderer::ReleaseTechniqueWrappers(NGLObjectShader*& list) {
    if (list == nullptr) return;
    for (uint32_t t = 0; t < list->techniques.count; ++t) {
        NGLObjectTechnique* const technique = list->techniques[t];
        if (technique == nullptr) continue;
        for (uint32_t p = 0; p < technique->passes.count; ++p) {
            if (technique->passes[p] != nullptr) ReleasePassWrappers(technique->passes[p]);
        }
        NGLObjMgr::ReleaseObject(technique);
    }
    NGLObjMgr::ReleaseObject(list);
    list = nullptr;
}

void NRenderer::ReleaseShaderDynamic(NGLObjectShader*) {}
void NRenderer::RenewShaderDynamic(NGLObjectShader*) {}

// ---- The current technique and pass ---------------------------------------------------------------

NGLObjectTechnique* NRenderer::FindGLTechnique(NGLObjectShader* list, char const* name) {
    if (list == nullptr || name == nullptr) return nullptr;
    for (uint32_t t = 0; t < list->techniques.count; ++t) {
        NGLObjectTechnique* const technique = list->techniques[t];
        if (technique != nullptr && technique->name.EqualsNoCase(name)) return technique;
    }
    return nullptr;
}

void NRenderer::SetCurrentShader(NGLObjectShader* list) {
    currentTechniqueList = list;
    currentTechnique = nullptr;
    currentPass = nullptr;
}

void NRenderer::SetCurrentTechnique(NGLObjectTechnique* technique) {
    currentTechnique = technique;
    currentPass = nullptr;
}

void NRenderer::BeginTechnique() {
    techniquePassCount = currentTechnique != nullptr ? static_cast<int>(currentTechnique->passes.count) : 0;
    currentPass = nullptr;
}

void NRenderer::BeginTechniquePass(int index) {
    currentPass = nullptr;
    if (currentTechnique == nullptr || index < 0 || static_cast<uint32_t>(index) >= currentTechnique->passes.count) {
        LogLine(FormatString("NRenderer: the current technique has no pass %d", index));
        return;
    }
    if (context != nullptr && !LinkTechnique(currentTechnique)) return;
    currentPass = currentTechnique->passes[static_cast<uint32_t>(index)];
    if (currentPass == nullptr || context == nullptr) return;
    glUseProgram(currentPass->glName);
    ApplyRenderStates();
}

void NRenderer::EndTechniquePass() { currentPass = nullptr; }

// ---- Render and sampler states --------------------------------------------------------------------

void NRenderer::ApplyRenderStates() {
    if (currentPass == nullptr || context == nullptr) return;
    bool hasSrcBlend = false;
    bool hasDestBlend = false;
    bool hasAlphaFunc = false;
    GLenum srcBlend = GL_ONE;
    GLenum destBlend = GL_ONE;
    GLenum alphaFunc = GL_ALWAYS;
    float alphaRef = 0.0f;
    for (NUtilMapIter<NHashedString, NHashedString> it(currentPass->renderStates); it.valid(); it.next()) {
        char const* const key = it.node->key.GetString();
        NHashedString const& value = it.node->value;
        if (key == nullptr) continue;
        if (std::strcmp(key, "AlphaBlendEnable") == 0) {
            if (NTechniqueParser::IsTrue(value)) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        } else if (std::strcmp(key, "SrcBlend") == 0) {
            hasSrcBlend = true;
            srcBlend = NTechniqueParser::GetBlendFactor(value);
        } else if (std::strcmp(key, "DestBlend") == 0) {
            hasDestBlend = true;
            destBlend = NTechniqueParser::GetBlendFactor(value);
        } else if (std::strcmp(key, "AlphaTestEnable") == 0) {
            if (NTechniqueParser::IsTrue(value)) glEnable(GL_ALPHA_TEST);
            else glDisable(GL_ALPHA_TEST);
        } else if (std::strcmp(key, "AlphaFunc") == 0) {
            hasAlphaFunc = true;
            alphaFunc = NTechniqueParser::GetCompareFunc(value);
        } else if (std::strcmp(key, "AlphaRef") == 0) {
            alphaRef = NTechniqueParser::GetAlphaReference(value.GetString());
        } else if (std::strcmp(key, "ZEnable") == 0) {
            if (NTechniqueParser::IsTrue(value)) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
        } else if (std::strcmp(key, "ZWriteEnable") == 0) {
            glDepthMask(NTechniqueParser::IsTrue(value) ? GL_TRUE : GL_FALSE);
        } else if (std::strcmp(key, "ZFunc") == 0) {
            glDepthFunc(NTechniqueParser::GetCompareFunc(value));
        } else if (std::strcmp(key, "FillMode") == 0) {
            glPolygonMode(GL_FRONT_AND_BACK, NTechniqueParser::GetPolygonMode(value));
        } else if (std::strcmp(key, "CullMode") == 0) {
            // The culled face stays GL_BACK; the front face decides which winding goes. An unknown value
            // keeps whatever culling is in force.
            switch (NTechniqueParser::GetCullChoice(value)) {
            case NTechniqueParser::kCullNone:
                glDisable(GL_CULL_FACE);
                glFrontFace(GL_CCW);
                break;
            case NTechniqueParser::kCullClockwise:
                glEnable(GL_CULL_FACE);
                glFrontFace(GL_CCW);
                break;
            case NTechniqueParser::kCullCounterClockwise:
                glEnable(GL_CULL_FACE);
                glFrontFace(GL_CW);
                break;
            default: break;
            }
        }
        // StencilEnable and unknown keys: nothing.
    }
    if (hasSrcBlend && hasDestBlend) glBlendFunc(srcBlend, destBlend);
    if (hasAlphaFunc) glAlphaFunc(alphaFunc, alphaRef);
}

void NRenderer::ApplySamplerStates(NHashedString sampler, NHashedString texture) {
    if (currentPass == nullptr || context == nullptr) return;
    // The texture manager keeps no level counts yet: the bound texture's own levels tell whether it has mips.
    (void)texture;
    auto const* const entry = currentPass->samplers.find(sampler);
    if (entry == nullptr) return;
    bool hasMinFilter = false;
    bool hasMipFilter = false;
    NHashedString minFilter;
    NHashedString mipFilter;
    for (NUtilMapIter<NHashedString, NHashedString> it(entry->value); it.valid(); it.next()) {
        char const* const key = it.node->key.GetString();
        NHashedString const& value = it.node->value;
        if (key == nullptr) continue;
        if (std::strcmp(key, "AddressU") == 0) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, NTechniqueParser::GetAddressMode(value));
        } else if (std::strcmp(key, "AddressV") == 0) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, NTechniqueParser::GetAddressMode(value));
        } else if (std::strcmp(key, "MagFilter") == 0) {
            // "None" has no GL filter: the texture keeps its own rather than GL recording an error that a
            // later, unrelated check would take for its own failure.
            int const filter = NTechniqueParser::GetFilter(value);
            if (filter != 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        } else if (std::strcmp(key, "BorderColor") == 0) {
            float rgba[4];
            NTechniqueParser::GetBorderColor(value.GetString(), rgba);
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, rgba);
        } else if (std::strcmp(key, "MinFilter") == 0) {
            hasMinFilter = true;
            minFilter = value;
        } else if (std::strcmp(key, "MipFilter") == 0) {
            hasMipFilter = true;
            mipFilter = value;
        }
    }
    if (!hasMinFilter || !hasMipFilter) return;
    int const filter = NTechniqueParser::GetMinFilter(minFilter, mipFilter, BoundTextureHasMipLevels());
    if (filter != 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}
