/*
 * Turns the element tree of a definition file into passes, groups, targets, quads and materials.
 * BuildRenderPathAssets walks the tree depth first: it offers each element to the registered
 * creators, builds the children with the new asset on the stack, then attaches their results to
 * it. An element that yields no asset hands its children's results up to the nearest ancestor that
 * has one. BuildRenderPath hooks the passes left at the top into the root pass. Creators, makers
 * and the colour reader are file-wide state and must be installed before a load needs them.
 */
#include "NRenderPathLoader.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "NDefFileNode.h"
#include "NLogger.h"
#include "NMaterialInterface.h"
#include "NMesh.h"
#include "NPostMaterial.h"
#include "NPostMaterialCreators.h"
#include "NRenderTarget.h"
#include "NStringMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_DrawGroups.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NTextUtils.h"

namespace {

// The list is a function-local static, built on the first call, so a registration made during
// static initialisation of another source file finds it ready.
NUtilVector<RenderPathAssetCreator>& AssetCreators() {
    static NUtilVector<RenderPathAssetCreator> creators;
    return creators;
}

RenderPathColorReader sColorReader = nullptr;
// Larger than any texture side a GL driver takes; a side above it is held there (GL then refuses it).
constexpr long kMaxTargetPixels = 65536;
ResSensTargetMaker sTargetMaker = nullptr;
ResSensQuadMaker sQuadMaker = nullptr;
// The file being built, for the log lines of refused elements.
char const* sCurrentFile = "(render path)";

// A missing name is printed as an empty string, since a null must not reach %s.
void Refuse(char const* element, NDefFileNode const& node, char const* why) {
    char const* const name = node.GetKeyValue(NHashedString("Name")).text;
    LogLine(FormatString("RenderPath %s: <%s Name=\"%s\"> %s; nothing made", sCurrentFile, element, name != nullptr ? name : "", why));
}

// True when the pass can be reached from "from" through subpass lists: attaching "from" below "to"
// would then make the path loop. The walk is bounded, so a damaged tree cannot hang the load.
bool PassReaches(NRenderPassInterface* from, NRenderPassInterface* to) {
    // An explicit stack replaces recursion, so the depth of the tree costs no call stack.
    NUtilVector<NRenderPassInterface*> pending;
    NUtilVector<NRenderPassInterface*> seen;
    pending.push(from);
    while (pending.count > 0) {
        NRenderPassInterface* const pass = pending[pending.count - 1];
        pending.setSize(pending.count - 1);
        // Tested before anything is expanded, so a pass also reaches itself; that is how anchoring
        // a pass to itself is caught.
        if (pass == to) return true;
        // Each pass is expanded once, however many lists hold it, which is what ends the walk on a
        // loop.
        if (seen.contains(pass)) continue;
        seen.push(pass);
        NRenderPass_Subpasses* const list = Cast<NRenderPass_Subpasses>(pass);
        // A pass without a subpass list has nothing below it to follow.
        if (list == nullptr) continue;
        for (uint32_t i = 0; i < list->subpasses.count; ++i) pending.push(list->subpasses[i]);
    }
    return false;
}

// Separates an absent key from one with a value, so that callers can leave a field as it is when
// the file does not mention it.
bool HasKey(NDefFileNode const& node, char const* key) { return node.keys.find(NHashedString(key)) != nullptr; }
char const* Key(NDefFileNode const& node, char const* key) { return node.GetKeyValue(NHashedString(key)).text; }

// An element's Width and Height, both screen-relative (fractions) or both absolute (pixels).
struct NodeSize {
    // Tells which pair counts: a relative size leaves the pixels at 0, an absolute one leaves the
    // fractions at 1.
    bool relative = false;
    float fractionW = 1.0f;
    float fractionH = 1.0f;
    int pixelsW = 0;
    int pixelsH = 0;
};

// Reads the element's Width and Height; false, with a log line, when one is relative and the other not.
bool ReadNodeSize(char const* element, NDefFileNode const& node, NodeSize& out) {
    bool relativeH = false;
    ReadRenderPathSize(Key(node, "Width"), out.relative, out.fractionW, out.pixelsW);
    ReadRenderPathSize(Key(node, "Height"), relativeH, out.fractionH, out.pixelsH);
    // A missing key reads as "100%", so Width="256" without a Height is a mix too and is refused.
    if (out.relative != relativeH) {
        Refuse(element, node, "mixes a relative and an absolute size");
        return false;
    }
    return true;
}

// "Name", "Visible": the keys every pass element shares. Returns the pass, or null when the name
// belongs to a pass of another class.
template <class T>
T* MakePass(char const* element, NDefFileNode const& node) {
    NHashedString name(Key(node, "Name"));
    T* const pass = NRenderer::GetInstance()->CreateRenderPass<T>(name);
    if (pass == nullptr) {
        Refuse(element, node, "names a pass of another kind");
        return nullptr;
    }
    // Written only when the key is there, so naming an existing pass again does not undo its
    // visibility.
    if (HasKey(node, "Visible")) pass->visible = StringToBool(Key(node, "Visible"));
    return pass;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The first character is the high digit: "8F" gives 8 * 16 + 15 = 143. The text must hold two
// characters.
uint8_t HexByte(char const* text) { return static_cast<uint8_t>(HexDigit(text[0]) * 16 + HexDigit(text[1])); }

NRenderPathAsset* MakePlainPass(NDefFileNode const& node) {
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderPass_Subpasses* anchor = nullptr;
    if (HasKey(node, "Anchor")) {
        // Checked before the pass is made, so a refused element leaves no pass behind.
        anchor = renderer->GetRenderPass<NRenderPass_Subpasses>(NHashedString(Key(node, "Anchor")));
        if (anchor == nullptr) {
            Refuse("pass", node, FormatString("anchors to \"%s\", which is no pass", Key(node, "Anchor")).text);
            return nullptr;
        }
    }
    NRenderPass_Subpasses* const pass = MakePass<NRenderPass_Subpasses>("pass", node);
    // Without an anchor the pass is left unattached here; the tree walk puts it below its
    // enclosing asset or the root pass.
    if (pass == nullptr || anchor == nullptr) return pass;
    // The pass may be an existing one that already has the anchor somewhere below it; inserting it
    // there would close a loop.
    if (PassReaches(pass, anchor)) {
        Refuse("pass", node, "would contain its own anchor");
        return nullptr;
    }
    char const* const location = Key(node, "Location");
    uint32_t index = 0;
    if (strcasecmp(location, "start") == 0) index = 0;
    else if (strcasecmp(location, "end") == 0) index = anchor->subpasses.count;
    else index = static_cast<uint32_t>(std::atoi(location));  // negative numbers become large: the end
    // With three subpasses in the anchor, "1" puts the pass before the second one, while "9" is
    // held to 3 and appends it.
    if (index > anchor->subpasses.count) index = anchor->subpasses.count;
    anchor->subpasses.insert(pass, index);
    // BuildRenderPath skips anchored passes, so this one is not hooked under the root as well.
    pass->anchored = true;
    pass->parent = anchor;
    return pass;
}

NRenderPathAsset* MakeViewportPass(NDefFileNode const& node) {
    NRenderPass_SetViewport* const pass = MakePass<NRenderPass_SetViewport>("setviewport", node);
    if (pass == nullptr) return nullptr;
    // Each field changes only when its key is present. On a new pass W="50%" alone gives the left
    // half at full height: X and Y stay 0 and H stays 1.
    NRenderViewport& v = pass->viewport;
    if (HasKey(node, "X")) v.X = ReadRenderPathFloat(Key(node, "X"));
    if (HasKey(node, "Y")) v.Y = ReadRenderPathFloat(Key(node, "Y"));
    if (HasKey(node, "W")) v.W = ReadRenderPathFloat(Key(node, "W"));
    if (HasKey(node, "H")) v.H = ReadRenderPathFloat(Key(node, "H"));
    if (HasKey(node, "N")) v.MinZ = ReadRenderPathFloat(Key(node, "N"));
    if (HasKey(node, "F")) v.MaxZ = ReadRenderPathFloat(Key(node, "F"));
    return pass;
}

NRenderPathAsset* MakeClearPass(NDefFileNode const& node) {
    NRenderPass_Clear* const pass = MakePass<NRenderPass_Clear>("clear", node);
    if (pass == nullptr) return nullptr;
    if (HasKey(node, "Color")) {
        // Naming a colour is what switches the colour clear on; without the key the flag is not
        // touched. Depth below works the same way.
        pass->clearColor = true;
        char const* const text = Key(node, "Color");
        if (text[0] == '#') {
            pass->color = ReadRenderPathHexColor(text);
        } else {
            // "Section.Name", or "Name" in the default section.
            NString const value(text);
            NUtilVector<NString> parts;
            value.Split(NString("."), parts);
            NHashedString section;
            NHashedString name;
            // "Sky.Top" gives section "Sky" and name "Top"; parts after the second are ignored.
            // Without a dot the section stays the null name.
            if (parts.count >= 2) {
                section = NHashedString(parts[0].text);
                name = NHashedString(parts[1].text);
            } else {
                name = NHashedString(text);
            }
            // Opaque black stands when no reader is installed. The reader's answer is not looked
            // at, so the pass takes whatever the reader left in this variable.
            NColor32 color(0, 0, 0, 255);
            if (sColorReader != nullptr) sColorReader(section, name, color);
            pass->color = color;
        }
    }
    if (HasKey(node, "Depth")) {
        pass->clearDepth = true;
        pass->depth = ReadRenderPathFloat(Key(node, "Depth"));
    }
    return pass;
}

NRenderPathAsset* MakeSetTarget(NDefFileNode const& node) {
    NRenderTarget* target = nullptr;
    char const* const targetName = Key(node, "Target");
    if (targetName != nullptr && targetName[0] != '\0') {
        // Targets are found through their colour texture's name, which NRenderTarget registers
        // when it is created. The rendertarget element must therefore come earlier in the file
        // than the pass that uses it.
        NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString(targetName));
        target = texture != nullptr ? texture->renderTarget : nullptr;
        // An ordinary texture of that name has no render target behind it and is refused like a
        // missing one. This comes before MakePass, so the refusal makes no pass.
        if (target == nullptr) {
            Refuse("settarget", node, FormatString("targets \"%s\", which is no render target defined before it", targetName).text);
            return nullptr;
        }
    }
    NRenderPass_SetTarget* const pass = MakePass<NRenderPass_SetTarget>("settarget", node);
    // Unlike the viewport's fields, the target is written even when the key is absent, so naming a
    // pass again without "Target" sends it back to the back buffer.
    if (pass != nullptr) pass->target = target;
    return pass;
}

NRenderPathAsset* MakeRenderTarget(NDefFileNode const& node) {
    NHashedString const name(Key(node, "Name"));
    // Loading a file again finds the target it made the first time.
    NTexture* const existing = name != gNullHashedString ? NTexMgr::GetInstance()->FindTexture(name) : nullptr;
    // The existing target is returned before the other keys are read, so a changed size or format
    // in the file has no effect on it. A target without a name is never looked up and is made anew
    // on each load.
    if (existing != nullptr && existing->renderTarget != nullptr) return existing->renderTarget;
    int const format = ReadRenderTargetFormat(Key(node, "Format"));
    bool const mips = StringToBool(Key(node, "Mips"));
    bool const depthStencil = StringToBool(Key(node, "DepthStencil"));
    NodeSize size;
    if (!ReadNodeSize("rendertarget", node, size)) return nullptr;
    if (size.relative) {
        if (sTargetMaker == nullptr) {
            Refuse("rendertarget", node, "has a screen-relative size and no maker of such targets is installed");
            return nullptr;
        }
        return sTargetMaker(name, format, mips, depthStencil, size.fractionW, size.fractionH);
    }
    // Text that is no number, such as "abc", reads as 0 pixels and ends here, as does a negative
    // size.
    if (size.pixelsW < 1 || size.pixelsH < 1) {
        Refuse("rendertarget", node, "has no area");
        return nullptr;
    }
    // The constructor also registers the target's texture under its name, which lets later
    // settarget elements find it.
    return new NRenderTarget(kEnforce, name, size.pixelsW, size.pixelsH, format, mips, depthStencil);
}

NMesh* MakeFixedQuad(int width, int height) {
    NMesh* const mesh = new NMesh(kEnforce);
    mesh->CreateQuad(static_cast<float>(width), static_cast<float>(height), false);
    return mesh;
}

// Sizes the quad after the target it will be drawn into. That target comes from the nearest
// set-target pass, looked for first among the enclosing elements and then among the parents of the
// outermost one.
NRenderPathAsset* MakePostQuad(NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    NRenderPass_SetTarget* setter = nullptr;
    // Runs from the innermost element outward. The index is i - 1 because an unsigned counter
    // going down to 0 inclusive would wrap.
    for (uint32_t i = stack.count; i > 0 && setter == nullptr; --i) setter = Cast<NRenderPass_SetTarget>(stack[i - 1]);
    if (setter == nullptr) {
        // The stack serves inside the file because a new element gets its parent only after its
        // children are built. The outermost pass can already have one, set when it was anchored,
        // and that leads on into the existing path.
        NRenderPassInterface* const outermost = stack.count > 0 ? Cast<NRenderPassInterface>(stack[0]) : nullptr;
        if (outermost == nullptr) {
            Refuse("postquad", node, "lies outside every pass");
            return nullptr;
        }
        // Bounded: a looped parent chain cannot hang the load.
        int steps = 0;
        for (NRenderPass_Subpasses* up = outermost->parent; up != nullptr && setter == nullptr && steps < 256; up = up->parent, ++steps) {
            setter = Cast<NRenderPass_SetTarget>(up);
        }
    }
    NMesh* quad = nullptr;
    // A static quad is made at 0 by 0 and needs no set-target pass, though it must still lie
    // within some pass.
    if (StringToBool(Key(node, "Static"))) {
        quad = MakeFixedQuad(0, 0);
    } else if (setter == nullptr) {
        Refuse("postquad", node, "finds no target to draw into");
        return nullptr;
    } else if (setter->target != nullptr) {
        // An off-screen target decides the size by itself; the element's Width and Height are not
        // read in this branch.
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        if (setter->target->GetScreenScale(scaleX, scaleY)) {
            if (sQuadMaker == nullptr) {
                Refuse("postquad", node, "draws into a screen-relative target and no maker of such quads is installed");
                return nullptr;
            }
            quad = sQuadMaker(StringToBool(Key(node, "NonVirtual")), scaleX, scaleY);
        } else {
            quad = MakeFixedQuad(setter->target->width, setter->target->height);
        }
    } else {
        // For the back buffer the element's own size counts. With both keys missing it is 100% by
        // 100%, a relative size, so it needs the installed maker.
        NodeSize size;
        if (!ReadNodeSize("postquad", node, size)) return nullptr;
        if (size.relative) {
            if (sQuadMaker == nullptr) {
                Refuse("postquad", node, "has a screen-relative size and no maker of such quads is installed");
                return nullptr;
            }
            quad = sQuadMaker(StringToBool(Key(node, "NonVirtual")), size.fractionW, size.fractionH);
        } else {
            quad = MakeFixedQuad(size.pixelsW, size.pixelsH);
        }
    }
    // An installed maker may return null, which must not be registered as a mesh.
    if (quad == nullptr) return nullptr;
    NRenderer::GetInstance()->RegisterMesh(quad);
    return quad;
}

NRenderPathAsset* MakePostMaterial(NDefFileNode const& node) {
    // The creator gets the whole element, so each class can read keys of its own from it.
    NPostMaterial* const material = CreatePostMaterial(NHashedString(Key(node, "Class")), node);
    if (material == nullptr) {
        Refuse("postmaterial", node, FormatString("names the class \"%s\", which no creator makes", Key(node, "Class")).text);
        return nullptr;
    }
    NRenderer::GetInstance()->RegisterPostMaterial(material);
    // Set after creation, so it replaces any source the creator chose, even when the element has
    // no "Source".
    material->sourceTexture = NHashedString(Key(node, "Source"));
    return material;
}

NRenderPathAsset* MakeGroup(NDefFileNode const& node) {
    NRenderGroup* const group = NRenderer::GetInstance()->CreateRenderGroup(NHashedString(Key(node, "Name")));
    if (HasKey(node, "Visible")) group->visible = StringToBool(Key(node, "Visible"));
    return group;
}

}  // namespace

void RegisterRenderPathAssetCreator(RenderPathAssetCreator creator) { AssetCreators().push(creator); }

void ClearRenderPathAssetCreators() { AssetCreators().free(); }

void SetRenderPathColorReader(RenderPathColorReader reader) { sColorReader = reader; }

// Both makers are replaced at once; passing null for one removes the maker installed before.
void SetRenderPathResSensMakers(ResSensTargetMaker targetMaker, ResSensQuadMaker quadMaker) {
    sTargetMaker = targetMaker;
    sQuadMaker = quadMaker;
}

int ReadRenderTargetFormat(char const* text) {
    // The position in this list is the format code less one: "argb16f" matches index 2 and gives
    // 3. Reordering the names changes the codes, and the loop bound must follow the length.
    static char const* const kNames[] = {"XRGB8", "ARGB8", "ARGB16F", "ARGB32F", "R16F"};
    if (text == nullptr) return 0;
    for (int i = 0; i < 5; ++i) {
        if (strcasecmp(text, kNames[i]) == 0) return i + 1;
    }
    return 0;
}

void ReadRenderPathSize(char const* text, bool& relative, float& fraction, int& pixels) {
    if (text == nullptr || text[0] == '\0') text = "100%";
    // The text has at least one character here, since an empty one was replaced above, so reading
    // the last character is in range.
    size_t const length = std::strlen(text);
    relative = text[length - 1] == '%';
    // "50%" gives fraction 0.5 and 0 pixels; "256" gives fraction 1 and 256 pixels.
    fraction = relative ? ReadRenderPathFloat(text) : 1.0f;
    if (relative) {
        pixels = 0;
        return;
    }
    // A number GL could never take is as good as none; strtol keeps a huge one from overflowing.
    long const value = std::strtol(text, nullptr, 10);
    pixels = value < 0 ? 0 : value > kMaxTargetPixels ? kMaxTargetPixels : static_cast<int>(value);
}

float ReadRenderPathFloat(char const* text) {
    if (text == nullptr) return 0.0f;
    size_t const length = std::strlen(text);
    float const value = static_cast<float>(std::atof(text));
    // atof stops at the percent sign, so "25%" is read as 25 and becomes 0.25 here.
    if (length > 0 && text[length - 1] == '%') return value / 100.0f;
    return value;
}

NColor32 ReadRenderPathHexColor(char const* text) {
    NColor32 color(0, 0, 0, 255);
    if (text == nullptr || text[0] != '#') return color;
    size_t const length = std::strlen(text);
    // Each byte is read only when both its digits are present: "#FF80" sets red to 255 and green
    // to 128 and leaves blue 0 and alpha 255.
    if (length >= 3) color.r = HexByte(text + 1);
    if (length >= 5) color.g = HexByte(text + 3);
    if (length >= 7) color.b = HexByte(text + 5);
    if (length >= 9) color.a = HexByte(text + 7);
    return color;
}

bool LoadRenderPath(char const* fileName) {
    NDefFile file;
    if (fileName == nullptr || !file.LoadNDD(fileName)) return false;
    sCurrentFile = fileName;
    BuildRenderPath(file);
    // The name belongs to the caller and is only borrowed during the build; putting the fixed text
    // back keeps later log lines from using a pointer that may no longer be valid.
    sCurrentFile = "(render path)";
    return true;
}

void BuildRenderPath(NDefFileNode const& root) {
    NUtilVector<NRenderPathAsset*> const empty;
    NUtilVector<NRenderPathAsset*> const built = BuildRenderPathAssets(root, empty);
    NRenderPass_Subpasses* const rootPass = NRenderer::GetInstance()->rootPass;
    for (uint32_t i = 0; i < built.count; ++i) {
        NRenderPass_Subpasses* const pass = Cast<NRenderPass_Subpasses>(built[i]);
        // Only passes with a subpass list are hooked in; groups, targets and other assets left at
        // the top stay out of the root pass.
        if (pass == nullptr || pass->anchored || rootPass == nullptr) continue;
        // Passes are found again by name, so loading a file twice does not list the same pass
        // twice.
        rootPass->subpasses.pushUniqueElement(pass);
    }
}

NUtilVector<NRenderPathAsset*> BuildRenderPathAssets(NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    // Made before its children, so that they can find it on the stack and refer to it by name.
    NRenderPathAsset* asset = CreateRenderPathAsset(node.name, node, stack);
    // A pass named again inside itself: the repeat is the element left out, so the tree keeps the
    // nesting the file gave first.
    if (asset != nullptr && Cast<NRenderPassInterface>(asset) != nullptr && stack.contains(asset)) {
        char const* const element = node.name.GetString();
        Refuse(element != nullptr ? element : "?", node, "would be placed below itself");
        // The children of the repeat are still built; with no asset here they move up to the
        // enclosing one.
        asset = nullptr;
    }
    // Each element extends its own copy, so siblings never see each other on the stack.
    NUtilVector<NRenderPathAsset*> childStack(stack);
    if (asset != nullptr) childStack.push(asset);
    NUtilVector<NRenderPathAsset*> result;
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NUtilVector<NRenderPathAsset*> const childAssets = BuildRenderPathAssets(node.children[i], childStack);
        for (uint32_t j = 0; j < childAssets.count; ++j) {
            // With an unknown element between pass A and a clear B, B goes up through the result
            // and is attached to A by the caller.
            if (asset != nullptr) AttachRenderPathAsset(asset, childAssets[j]);
            else result.push(childAssets[j]);
        }
    }
    // An element with an asset stands for its whole subtree, so the caller gets one entry and not
    // the children too.
    if (asset != nullptr) {
        result.setSize(0);
        result.push(asset);
    }
    return result;
}

NRenderPathAsset* CreateRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    NUtilVector<RenderPathAssetCreator>& creators = AssetCreators();
    for (uint32_t i = 0; i < creators.count; ++i) {
        if (creators[i] == nullptr) continue;
        // A refusal and an unknown element both come back as null, so later creators are still
        // asked about an element the engine's creator refused.
        NRenderPathAsset* const asset = creators[i](name, node, stack);
        if (asset != nullptr) return asset;
    }
    return nullptr;
}

void AttachRenderPathAsset(NRenderPathAsset* parent, NRenderPathAsset* child) {
    if (parent == nullptr || child == nullptr || parent == child) return;
    NRenderPass_DrawGroups* const draw = Cast<NRenderPass_DrawGroups>(parent);
    NRenderGroup* const group = Cast<NRenderGroup>(child);
    // Draw passes take groups through their own list, and a group named twice is drawn from one
    // entry.
    if (draw != nullptr && group != nullptr) {
        draw->groups.pushUniqueElement(group);
        return;
    }
    NRenderPass_Subpasses* const pass = Cast<NRenderPass_Subpasses>(parent);
    NRenderPassInterface* const childPass = Cast<NRenderPassInterface>(child);
    if (pass != nullptr && childPass != nullptr) {
        // A pass already listed, for instance through its anchor, keeps its place and its parent.
        if (pass->subpasses.contains(childPass)) return;
        // A pass met again (by name) below one of its own subpasses would make the walk endless.
        if (PassReaches(childPass, pass)) {
            LogLine(FormatString("RenderPath %s: a pass would be placed below itself; the element is left out", sCurrentFile));
            return;
        }
        pass->subpasses.push(childPass);
        // A pass held by several lists remembers only the last one it was attached to here.
        // MakePostQuad follows these links upward.
        childPass->parent = pass;
        return;
    }
    NRenderableInterface* const renderable = Cast<NRenderableInterface>(parent);
    NMaterialInterface* const material = Cast<NMaterialInterface>(child);
    if (renderable != nullptr && material != nullptr) {
        // A renderable holds one material, so the last one attached wins.
        renderable->material = material;
        return;
    }
    NRenderGroup* const parentGroup = Cast<NRenderGroup>(parent);
    NRenderableInterface* const childRenderable = Cast<NRenderableInterface>(child);
    // Pairs that fit no rule end here without effect. A rendertarget inside a pass is one: it is
    // made and can be found by name, but is attached to nothing.
    if (parentGroup != nullptr && childRenderable != nullptr) parentGroup->Add(childRenderable);
}

// The names are hashed once, on the first call, and compared as hashed strings from then on.
NRenderPathAsset* CreateEngineRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    static NHashedString const kPass("pass");
    static NHashedString const kDraw("draw");
    static NHashedString const kSetTarget("settarget");
    static NHashedString const kSetViewport("setviewport");
    static NHashedString const kClear("clear");
    static NHashedString const kGroup("group");
    static NHashedString const kRenderTarget("rendertarget");
    static NHashedString const kPostQuad("postquad");
    static NHashedString const kPostMaterial("postmaterial");
    if (name == kPass) return MakePlainPass(node);
    // A draw pass has no keys beyond the shared ones; its groups arrive as child elements through
    // AttachRenderPathAsset.
    if (name == kDraw) return MakePass<NRenderPass_DrawGroups>("draw", node);
    if (name == kSetTarget) return MakeSetTarget(node);
    if (name == kSetViewport) return MakeViewportPass(node);
    if (name == kClear) return MakeClearPass(node);
    if (name == kGroup) return MakeGroup(node);
    if (name == kRenderTarget) return MakeRenderTarget(node);
    if (name == kPostQuad) return MakePostQuad(node, stack);
    if (name == kPostMaterial) return MakePostMaterial(node);
    // "renderable" and "material" are left to a creator registered after the engine's.
    return nullptr;
}
