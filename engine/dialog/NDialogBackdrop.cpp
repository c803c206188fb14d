/*
 * Draws the frames of the dialog box from one shared clip-space quad, with one render instance per
 * panel. CreatePanels fills the maps that tie an instance to its panel name and rectangle; when an
 * instance asks for a shader parameter, the asker leads to the name, and the name to the rectangle
 * and text areas. Values common to all panels come from the material, which the quad owns. Places
 * are read at each question, so writing to placements or textAreas is enough to move a frame.
 * Without a renderer context no geometry, shader or texture is set up, but the maps still work.
 */
#include "NDialogBackdrop.h"

#include "NDialogHooks.h"
#include "NMatrix.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec3.h"
#include "NVec4.h"

namespace {

char const* const kShaderFile = "__VORK_Default_HUD_Backdrop.fxo";
char const* const kShaderName = "__Default_HUD_Backdrop Shader";
char const* const kTechniqueName = "BackdropTech";
char const* const kTextureFile = "brek_textbox.bmp";
char const* const kTextureName = "__Default_HUD_Backdrop Texture";
// Corners as x, y, z: top left, top right, bottom left, bottom right. kTexCoords and kIndices rely
// on this order, so a change here must be made in all three.
float const kPositions[12] = {-1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f};
float const kTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
// Two triangles sharing the edge between corners 1 and 2, both counter-clockwise with y up, so
// they face the same way.
unsigned short const kIndices[6] = {0, 2, 1, 1, 2, 3};
// The frame's corners are this many view pixels square.
constexpr float kCornerPixels = 8.0f;

bool HasContext() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    return renderer != nullptr && renderer->context != nullptr;
}

}  // namespace

void DialogTextAreas::Add(DialogPlacement const& area) {
    // Negated comparisons refuse a NaN size as well as zero and negative ones.
    if (!(area.width > 0.0f) || !(area.height > 0.0f)) return;
    DialogPlacement merged = area;
    // A merge can make the rectangle reach others held: merge until none is touched.
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < count; ++i) {
            DialogPlacement const& held = areas[i];
            // The comparisons are inclusive, so a shared edge counts: a rectangle from x 0 to 10
            // touches one that starts at x 10.
            bool const touches = merged.x <= held.x + held.width && held.x <= merged.x + merged.width && merged.y <= held.y + held.height &&
                                 held.y <= merged.y + merged.height;
            if (!touches) continue;
            merged = Union(merged, held);
            // The last rectangle fills the hole, so the held order is not kept. The slot behind
            // the reference changes here, which is why the union is taken first and the scan then
            // starts over. With 0 to 10 and 20 to 30 held on one row, adding 10 to 20 absorbs both
            // and leaves 0 to 30.
            areas[i] = areas[--count];
            grew = true;
            break;
        }
    }
    // Tested after the merging, which may have freed a place: with four held and one absorbed,
    // count is 3 and the result gets a slot of its own.
    if (count == kMost) {
        areas[kMost - 1] = Union(areas[kMost - 1], merged);
        return;
    }
    areas[count++] = merged;
}

// Works on edges, then turns them back into a size. For 10 by 5 at (0, 0) and 4 by 4 at (8, 3),
// right is 12 and bottom is 7, giving 12 by 7 at (0, 0).
DialogPlacement DialogTextAreas::Union(DialogPlacement const& a, DialogPlacement const& b) {
    float const left = a.x < b.x ? a.x : b.x;
    float const top = a.y < b.y ? a.y : b.y;
    float const right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    float const bottom = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return DialogPlacement(right - left, bottom - top, left, top);
}

NHashedString const& NDialogBackdrop::DialogPanelName() {
    static NHashedString const name("Dialog");
    return name;
}

NDialogBackdrop::NDialogBackdrop(EEnforcement enforcement) : NEntity(enforcement), quad(nullptr) {}

NDialogBackdrop::~NDialogBackdrop() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    // Only the instances are deleted inside the loop; the map's nodes stay until clear(), so the
    // iterator can still step on.
    for (NUtilMapIter<NRenderableInst*, NHashedString> it(panelInstances); it.valid(); it.next()) {
        if (renderer != nullptr) renderer->RemoveFromAllRenderGroups(it.node->value);
        delete it.node->value;
    }
    panelInstances.clear();
    panelOfInformant.clear();
    placements.clear();
    textAreas.clear();
    // Last, because the instances were built on this quad.
    delete quad;
    quad = nullptr;
}

void NDialogBackdrop::CreatePanels(NHashedString renderGroup) {
    if (quad == nullptr) quad = new DialogBackdropQuad(kEnforce);
    static NHashedString const names[3] = {NHashedString("Dialog"), NHashedString("Portrait"), NHashedString("ItemDesc")};
    for (NHashedString const& name : names) {
        // A repeated call leaves an existing panel with its instance, rectangle, visibility and
        // group.
        if (panelInstances.contains(name)) continue;
        NRenderableInst* const panel = new NRenderableInst(kEnforce, quad);
        // Sends the instance's parameter questions to this entity, where InformShaderParam tells
        // the panels apart by the asker.
        panel->SetParentInformant(this);
        panel->SetVisible(false);
        if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->AddToRenderGroup(panel, renderGroup);
        // insert takes the value first and the key second. These three entries belong together,
        // since a name found by instance is then used to look up the rectangle. textAreas gets no
        // entry here, which reads as no text.
        panelInstances.insert(panel, name);
        panelOfInformant.insert(name, panel);
        placements.insert(DialogPlacement(), name);
    }
}

NRenderableInst* NDialogBackdrop::GetPanel(NHashedString name) const {
    auto* const node = panelInstances.find(name);
    return node != nullptr ? node->value : nullptr;
}

void NDialogBackdrop::SetPanelVisible(NHashedString name, bool visible) {
    if (NRenderableInst* const panel = GetPanel(name)) panel->SetVisible(visible);
}

void NDialogBackdrop::HidePanels() {
    for (NUtilMapIter<NRenderableInst*, NHashedString> it(panelInstances); it.valid(); it.next()) it.node->value->SetVisible(false);
}

bool NDialogBackdrop::IsAnyPanelVisible() const {
    for (NUtilMapIter<NRenderableInst*, NHashedString> it(panelInstances); it.valid(); it.next()) {
        if (it.node->value->IsVisible()) return true;
    }
    return false;
}

bool NDialogBackdrop::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvp("wvpMat", true);
    static NHashedString const kAspect("AspectRatio", true);
    static NHashedString const kCorner("CornerScale", true);
    static NHashedString const kCenter("CenterScale", true);
    static NHashedString const kTextArea[DialogTextAreas::kMost] = {NHashedString("TextArea0", true), NHashedString("TextArea1", true),
                                                                     NHashedString("TextArea2", true), NHashedString("TextArea3", true)};
    NHashedString const& name = mapping->name;
    auto* const panel = panelOfInformant.find(asker);
    int textArea = -1;
    for (int i = 0; i < DialogTextAreas::kMost; ++i) {
        if (name == kTextArea[i]) textArea = i;
    }
    // The final else below relies on this filter: past it, a name that matches no earlier branch
    // can only be CenterScale.
    if (panel == nullptr || !(name == kWvp || name == kAspect || name == kCorner || name == kCenter || textArea >= 0)) {
        return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
    }
    DialogPlacement const p = placements[panel->value];
    float const widthPixels = p.width * kViewWidth;
    float const heightPixels = p.height * kViewHeight;
    if (textArea >= 0) {
        // The area as fractions of the panel as it is drawn now (its frame may be moving).
        NVec4 fractions(0.0f, 0.0f, 0.0f, 0.0f);
        auto* const areas = textAreas.find(panel->value);
        // The zeros stand when the panel has no text entry, when it has fewer areas than the index
        // asked for, or when it has no size to divide by.
        if (areas != nullptr && textArea < areas->value.count && widthPixels > 0.0f && heightPixels > 0.0f) {
            DialogPlacement const& a = areas->value.areas[textArea];
            float const left = p.x * kViewWidth;
            float const top = p.y * kViewHeight;
            // Text areas are in view pixels, so the panel's corner is subtracted before dividing.
            // A panel at x 0.25 and width 0.5 starts at 64 and is 128 wide; text at 80 with width
            // 64 gives left 0.125 and right 0.625.
            fractions = NVec4((a.x - left) / widthPixels, (a.y - top) / heightPixels, (a.x + a.width - left) / widthPixels,
                              (a.y + a.height - top) / heightPixels);
        }
        mapping->SetVector(fractions);
    } else if (name == kWvp) {
        // Clip space is 2 units across with y up, hence the doubled offsets and the negated y.
        // With width 0.5 and x 0.25, the scaled quad spans -0.5 to 0.5, the corner step moves it
        // to -1 to 0, and the place step to -0.5 to 0.5, the middle half of the view.
        NMatrix const scale = NMatrix::MakeScale(NVec3(p.width, p.height, 1.0f));
        NMatrix const toCorner = NMatrix::MakeTranslation(NVec3(-(1.0f - p.width), 1.0f - p.height, 0.0f));
        NMatrix const toPlace = NMatrix::MakeTranslation(NVec3(2.0f * p.x, -2.0f * p.y, 0.0f));
        mapping->SetMatrix(scale * toCorner * toPlace);
    } else if (name == kAspect) {
        // A panel of no height covers no pixels; its proportions are never divided out.
        mapping->SetFloat(heightPixels > 0.0f ? widthPixels / heightPixels : 1.0f);
    } else if (name == kCorner) {
        // The corner as a share of the panel's height: 8 / 64 = 0.125 for a panel 64 pixels high.
        mapping->SetFloat(heightPixels > 0.0f ? kCornerPixels / heightPixels : 1.0f);
    } else {
        mapping->SetFloat(DialogBackdropMaterial::kCenterScale);
    }
    return true;
}

// ---- The quad and its material ---------------------------------------------------------------------------

DialogBackdropQuad::DialogBackdropQuad(EEnforcement enforcement) : NMesh(enforcement) {
    // The streams need a context; the material is made either way and runs the same test for
    // itself.
    if (HasContext()) SetGeometry(4, kPositions, nullptr, nullptr, kTexCoords, 6, kIndices);
    SetMaterial(new DialogBackdropMaterial(kEnforce));
}

DialogBackdropQuad::~DialogBackdropQuad() {
    // The pointer is kept in a local because the mesh must let go of the material before it is
    // deleted.
    NMaterialInterface* const owned = material;
    SetMaterial(nullptr);
    delete owned;
    DeleteGeometry();
}

DialogBackdropMaterial::DialogBackdropMaterial(EEnforcement enforcement) : NMaterial(enforcement), loaded(false) {
    // Headless (no window) there is nothing to load; the panels still keep their places.
    if (!HasContext()) return;
    // Records that the names below were loaded here; the destructor releases them only then, and
    // only while a renderer still exists.
    loaded = true;
    NRenderer* const renderer = NRenderer::PeekInstance();
    SetTechnique(renderer->LoadShader(kShaderFile, NHashedString(kShaderName)), NHashedString(kTechniqueName));
    renderer->LoadTexture(kTextureFile, NHashedString(kTextureName), nullptr);
}

DialogBackdropMaterial::~DialogBackdropMaterial() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (!loaded || renderer == nullptr) return;
    renderer->ReleaseShader(NHashedString(kShaderName));
    renderer->ReleaseTexture(NHashedString(kTextureName));
}

bool DialogBackdropMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kMask("MaskColor", true);
    static NHashedString const kOpacity("BackdropOpacity", true);
    static NHashedString const kTexture("BackdropTexture", true);
    static NHashedString const kTexSize("TexSize", true);
    static NHashedString const kTexSplit("TexSplit", true);
    // Must be the name given to LoadTexture, since the shader's texture is answered by name.
    static NHashedString const kTextureHashed(kTextureName, true);
    NHashedString const& name = mapping->name;
    if (name == kMask) mapping->SetVector(NVec4(1.0f, 0.0f, 1.0f, 1.0f));
    else if (name == kOpacity) mapping->SetFloat(NDialogHooks::DialogBoxesOpaque() ? 1.0f : 0.0f);
    else if (name == kTexture) mapping->SetTexture(kTextureHashed);
    else if (name == kTexSize) mapping->SetFloat(kTextureSize);
    else if (name == kTexSplit) mapping->SetFloat(kTextureSplit);
    else return NMaterial::InformShaderParam(mapping, passName, asker);
    return true;
}
