/*
 * Loads and releases the look's shaders and textures, selects techniques, and expands include
 * lines in shader source. The resolver is installed as the shader source filter; it copies the
 * text line by line and recurses into each included file, sharing one output string and one chain
 * of open files. A failure at any depth is logged and ends the whole expansion. Technique lookups
 * that find nothing are logged once for each pair of shader and technique.
 */
#include "LookShaders.h"

#include <memory>
#include <vector>

#include "NLogger.h"
#include "NMaterial.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NShaderSourceFilter.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NTechniqueParser.h"
#include "NUtilSet.h"

namespace {

// The shader and technique pairs already reported as drawing nothing.
NUtilSet<uint64_t>& Reported() {
    static NUtilSet<uint64_t> reported;
    return reported;
}

void ReportMissing(NShader const* shader, NHashedString const& technique) {
    NHashedString const shaderName = shader != nullptr ? shader->name : NHashedString();
    // The shader's hash fills the upper 32 bits and the technique's the lower, so one number
    // stands for the pair. A null shader counts as the empty name, and is therefore reported once
    // per technique as well.
    uint64_t const key = (static_cast<uint64_t>(shaderName.value) << 32) | technique.value;
    if (Reported().contains(key)) return;
    // Recorded before logging; a material that asks for the same technique every frame adds no
    // further lines to the log.
    Reported().insert(key);
    char const* const s = shaderName.GetString();
    char const* const t = technique.GetString();
    LogLine(FormatString("The shader \"%s\" has no usable technique \"%s\" (missing, or it failed to compile); what draws with it draws nothing",
                         s != nullptr ? s : "", t != nullptr ? t : ""));
}

// A malformed include is kept apart from an ordinary line: the first stops the expansion, the
// second is copied through.
enum IncludeLine { kNotInclude, kInclude, kBadInclude };

// The carriage return counts as blank because lines are split at the newline alone, which leaves
// it at the end of each line in files with Windows line endings.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether the line is an include line, and the name it gives. Only blanks (or a // comment) may follow
// the name's closing quote.
IncludeLine ReadIncludeLine(std::string const& text, size_t begin, size_t end, std::string& name) {
    // Blanks may stand before the hash sign and between it and the word.
    static char const kDirective[] = "include";
    size_t at = begin;
    while (at < end && IsBlank(text[at])) ++at;
    if (at >= end || text[at] != '#') return kNotInclude;
    ++at;
    while (at < end && IsBlank(text[at])) ++at;
    size_t const length = sizeof(kDirective) - 1;
    if (end - at < length || text.compare(at, length, kDirective) != 0) return kNotInclude;
    at += length;
    if (at < end && !IsBlank(text[at]) && text[at] != '"') return kNotInclude;  // another directive, as "#includes"
    while (at < end && IsBlank(text[at])) ++at;
    // From here on the line is known to be an include, so anything unexpected is an error. An
    // include with a blank and then an angle bracket ends here.
    if (at >= end || text[at] != '"') return kBadInclude;
    size_t const close = text.find('"', at + 1);
    // The search for the closing quote runs over the whole text, so a quote found on a later line
    // must be rejected. A quote directly after the first means an empty name.
    if (close == std::string::npos || close >= end || close == at + 1) return kBadInclude;
    name.assign(text, at + 1, close - at - 1);
    at = close + 1;
    while (at < end && IsBlank(text[at])) ++at;
    if (at < end && !(end - at >= 2 && text[at] == '/' && text[at + 1] == '/')) return kBadInclude;
    return kInclude;
}

// Appends text to out with its includes resolved; chain holds the files being expanded, the outermost
// first.
bool AppendResolved(std::string const& text, std::string& out, std::vector<std::string>& chain) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        // The next line starts past the newline, or at the end of the text when the last line has
        // none, which ends the loop.
        size_t const next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        std::string name;
        IncludeLine const kind = ReadIncludeLine(text, begin, end, name);
        // This points into the chain's last string and is fetched again for every line, because
        // pushing a name below may move the strings. It must not be used after that push.
        char const* const file = chain.back().c_str();
        if (kind == kNotInclude) {
            // The line is copied with its newline, so ordinary text comes out byte for byte.
            out.append(text, begin, next - begin);
        } else if (kind == kBadInclude) {
            LogLine(FormatString("The shader file %s has an include line without a file name in quotes", file));
            return false;
        } else {
            // Looks at the files now open and not at those already finished: a file may be
            // included twice in a row and is then expanded twice, but it may not include itself,
            // directly or through others. Names are compared exactly as written.
            for (std::string const& open : chain) {
                if (open == name) {
                    LogLine(FormatString("The shader file %s includes %s, which includes it again", file, name.c_str()));
                    return false;
                }
            }
            // The chain also holds the outermost file, so its size is one more than the number of
            // includes open. With a limit of 2, a third nested include is refused.
            if (static_cast<int>(chain.size()) > kMaxIncludeDepth) {
                LogLine(FormatString("The shader file %s includes %s more than %d files deep", file, name.c_str(), kMaxIncludeDepth));
                return false;
            }
            NStreamMgr* const streams = NStreamMgr::GetInstance();
            int const size = streams->GetFileSize(name.c_str(), NStreamMgr::kLookInSources);
            char* buffer = nullptr;
            int read = -1;
            // The size is checked first, so a missing or oversized file is turned away before any
            // read is tried.
            if (size < 0 || size > NTechniqueParser::kMaxFileBytes ||
                !streams->ReadFile(name.c_str(), &buffer, &read, NStreamMgr::kLookInSources, true) || buffer == nullptr || read < 0) {
                // A failed read may still have left a buffer behind; deleting a null pointer does
                // nothing.
                delete[] buffer;
                LogLine(FormatString("The shader file %s includes %s, which is missing or unreadable", file, name.c_str()));
                return false;
            }
            // Takes over the buffer so that it is freed on every way out of this block.
            std::unique_ptr<char[]> const owned(buffer);
            std::string const included(buffer, static_cast<size_t>(read));
            chain.push_back(name);
            bool const resolved = AppendResolved(included, out, chain);
            // Popped before the result is looked at, so the chain is back as it was on failure
            // too.
            chain.pop_back();
            if (!resolved) return false;
            // An included file whose last line has no newline would otherwise run into the line
            // that follows the include.
            if (!out.empty() && out.back() != '\n') out.push_back('\n');
        }
        // The output is shared by all levels, so this limits the total and not one file's part.
        // Checking after each line stops runaway growth early.
        if (out.size() > static_cast<size_t>(NTechniqueParser::kMaxFileBytes)) {
            LogLine(FormatString("The shader file %s grows past %d bytes with its includes", chain.front().c_str(), NTechniqueParser::kMaxFileBytes));
            return false;
        }
        begin = next;
    }
    return true;
}

}  // namespace

bool ResolveLookShaderIncludes(char const* fileName, std::string& text) {
    // Most files include nothing: they pass through untouched.
    if (text.find("include") == std::string::npos) return true;
    // The file's own name opens the chain, which is how a file that includes itself is caught.
    std::vector<std::string> chain(1, fileName != nullptr ? fileName : "");
    std::string out;
    out.reserve(text.size());
    // The result is built in a separate string, so on failure the caller's text is still the
    // original.
    if (!AppendResolved(text, out, chain)) return false;
    text.swap(out);
    return true;
}

void InstallLookShaderIncludes() { NSetShaderSourceFilter(&ResolveLookShaderIncludes); }

NShader* LoadLookShader(NMaterial* material, char const* file, NHashedString const& name, NHashedString const& technique) {
    NShader* const shader = NRenderer::GetInstance()->LoadShader(file, name);
    SelectLookTechnique(material, shader, technique);
    // The shader is returned even when the technique could not be selected, so a non-null result
    // does not mean the material can draw.
    return shader;
}

bool SelectLookTechnique(NMaterial* material, NShader* shader, NHashedString const& technique) {
    // A null material is reported in the same way as a technique that cannot be set.
    if (material != nullptr && material->SetTechnique(shader, technique) != nullptr) return true;
    ReportMissing(shader, technique);
    return false;
}

// Looks the technique up without setting it on a material. A null shader is accepted and gives
// null after the report.
NTechnique* FindLookTechnique(NShader* shader, NHashedString const& technique) {
    NTechnique* const found = shader != nullptr ? shader->FindTechnique(technique) : nullptr;
    if (found == nullptr) ReportMissing(shader, technique);
    return found;
}

void ReleaseLookShader(NHashedString const& name) {
    // Peeks at the renderer instead of requiring it, so a material destroyed after the renderer is
    // gone releases nothing. The loading functions, in contrast, need a renderer.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(name);
}

void LoadLookTexture(char const* file, NHashedString const& name) { NRenderer::GetInstance()->LoadTexture(file, name, nullptr); }

void ReleaseLookTexture(NHashedString const& name) {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseTexture(name);
}
