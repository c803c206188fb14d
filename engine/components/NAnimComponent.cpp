// The animation component's definitions and saved state, its look-ups and the frame transforms.
#include "NAnimComponent.h"

#include <cmath>
#include <set>
#include <string>

#include "NCore.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NLogger.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NStringMgr.h"

namespace {

// The key names, hashed once.
struct AnimKeys {
    NHashedString attachTemp{"AttachTemp"}, sequence{"Sequence"}, frame{"Frame"}, attachInst{"AttachInst"}, onBegin{"OnBegin"}, onEnd{"OnEnd"};
    NHashedString name{"Name"}, autoSpawn{"AutoSpawn"}, autoSpawnName{"AutoSpawnName"}, hardAttach{"HardAttach"}, queryCallback{"QueryCallback"};
    NHashedString duration{"Duration"}, loop{"Loop"}, scrub{"Scrub"}, scrubX{"ScrubX"}, scrubY{"ScrubY"}, scrubOmni{"ScrubOmni"}, jump{"Jump"};
    NHashedString priority{"Priority"}, trumpStop{"TrumpStop"}, primitive{"Primitive"}, startPlaying{"StartPlaying"};
    NHashedString x{"X"}, y{"Y"}, w{"W"}, h{"H"}, spOffX{"SpOffX"}, spOffY{"SpOffY"}, spSclX{"SpSclX"}, spSclY{"SpSclY"}, durWeight{"DurWeight"};
    NHashedString templateKey{"Template"}, location{"Location"}, vector{"Vector"}, inherit{"Inherit"}, play{"Play"};
    NHashedString defaultSeqName{"DefaultSeqName"};
};

// The table is built on the first call, not at program start, so it does not depend on the order
// in which statics of other source files are set up.
AnimKeys const& AnimComponentKeys() {
    static AnimKeys const keys;
    return keys;
}

// A name key: the empty name when missing or empty.
NHashedString NameOf(NDefFileNode const& node, NHashedString key) {
    NString const& text = node.GetKeyValue(key);
    return text.length > 0 ? NHashedString(text.text) : gEmptyHashedString;
}

// A number that is not finite would poison every position it takes part in: the field keeps its value.
void ReadFinite(NDefFileNode const& node, NHashedString key, float& field) {
    // An absent key leaves the field as it is, which lets a later definition layer state just the
    // values it changes. Without this test the conversion of a missing value would overwrite what
    // an earlier layer set.
    if (!node.keys.contains(key)) return;
    float const value = node.GetKeyValue(key).ToFloat();
    if (std::isfinite(value)) field = value;
}

// Follows the same layering rule as ReadFinite: a flag changes only when the node names it, so
// leaving a key out is not the same as giving it as false.
void ReadBool(NDefFileNode const& node, NHashedString key, bool& field) {
    if (node.keys.contains(key)) field = node.GetKeyValue(key).ToBool();
}

// Appends copies without clearing the target. ReadSequence calls it just for newly made sequences
// and frames, so a later layer does not add the same events a second time.
void CopyChildren(NDefFileNode const& node, NHashedString name, NUtilVector<NDefFileNode>& into) {
    for (NDefFileNodeIter it(&node, name); it.IsValid(); it.Next()) into.push(*it.Get());
}

// Frames a definition gives that cannot be drawn are shipped data refused: a warning naming the entity's
// definition files, once for each (every entity built from them would say it again).
void LogRefused(NEntity const* owner, char const* what) {
    // The owner's definition file names are joined into one quoted, comma-separated list that
    // becomes part of the message.
    NString files;
    if (owner != nullptr) {
        for (uint32_t i = 0; i < owner->defFiles.count; ++i) {
            char const* const name = owner->defFiles[i].GetString();
            files += FormatString("%s\"%s\"", i > 0 ? ", " : "", name != nullptr ? name : "");
        }
    }
    NString const line = FormatString("%s (in %s)", what, files.length > 0 ? files.text : "no definition file");
    static std::set<std::string> said;  // main thread only, as entities are built
    // The whole line, file list included, is the key, and insert reports true just the first time.
    // The same complaint about another sequence or another set of files is therefore still logged.
    if (said.insert(line.text).second) LogWarning(line);
}

int CompareSequencePriority(NAnimSequence* const* a, NAnimSequence* const* b, void*) { return (*a)->Priority > (*b)->Priority ? 1 : -1; }

// Builds keys such as "Sequences[2].Rate". The index is the place in the list sorted by priority,
// not the sequence's name, so adding a sequence or changing a priority makes older saved state
// land on a different sequence.
NHashedString SavedKey(char const* field, uint32_t index) { return NHashedString(FormatTempString("Sequences[%u].%s", index, field)); }

}  // namespace

NAnimComponent::NAnimComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NTickableGameFixed(), ShownSequenceName(), DefaultSeqName() {
    SetPriority(kTickPriority);
}

// Deleting a sequence also destroys its attached entities and its frames. Pointers to sequences,
// frames or their event lists are dead after this, which is why code that runs events checks the
// component's handle before going on.
NAnimComponent::~NAnimComponent() {
    for (uint32_t i = 0; i < Sequences.count; ++i) delete Sequences[i];
    Sequences.free();
    LiveAttachments.free();
}

bool NAnimComponent::HasSequence(NHashedString name) const { return FindSequence(name) != nullptr; }

// Returns the first match. ReadSequence looks a name up here before it makes a new sequence, so
// the list holds one entry for each name, the empty name included.
NAnimSequence* NAnimComponent::FindSequence(NHashedString name) const {
    for (uint32_t i = 0; i < Sequences.count; ++i) {
        if (Sequences[i]->Name == name) return Sequences[i];
    }
    return nullptr;
}

// The fallback to the first entry covers a default name that is empty or matches nothing. After
// the sort the first entry is the one of lowest priority, so it is hidden as soon as any other
// sequence plays.
NAnimSequence* NAnimComponent::FindDefaultSequence() const {
    if (NAnimSequence* const named = FindSequence(DefaultSeqName)) return named;
    return Sequences.count > 0 ? Sequences[0] : nullptr;
}

// The list is sorted by ascending priority, so walking it from the back finds the highest playing
// sequence first. The index is tested before it is decremented: with three entries it visits 2, 1,
// 0, and an empty list ends at once without the unsigned index wrapping round.
NAnimSequence* NAnimComponent::GetActiveSequence() const {
    for (uint32_t i = Sequences.count; i-- > 0;) {
        if (Sequences[i]->bPlaying) return Sequences[i];
    }
    return nullptr;
}

NHashedString NAnimComponent::GetActiveSequenceName() const {
    NAnimSequence* const active = GetActiveSequence();
    return active != nullptr ? active->Name : gEmptyHashedString;
}

// The result is -1 both when nothing plays and when the active sequence has no positive total
// frame weight, so callers must test it before using it as an index.
int NAnimComponent::GetCurrentFrameIndex() const {
    NAnimSequence* const active = GetActiveSequence();
    return active != nullptr ? active->GetFrameIndex(true) : -1;
}

NAnimFrame* NAnimComponent::GetCurrentFrame() const {
    NAnimSequence* const active = GetActiveSequence();
    if (active == nullptr) return nullptr;
    int const index = active->GetFrameIndex(true);
    // The sign is tested before the cast, because -1 turned into an unsigned number would be a
    // huge index.
    return index >= 0 && static_cast<uint32_t>(index) < active->Frames.count ? active->Frames[static_cast<uint32_t>(index)] : nullptr;
}

NMatrix NAnimComponent::ApplyFrameTransform() const {
    NAnimFrame const* const frame = GetCurrentFrame();
    // Without a frame the scale is zero in x and y, which shrinks the sprite to nothing instead of
    // drawing the whole sheet.
    if (frame == nullptr) return NMatrix::MakeScale(NVec3(0.0f, 0.0f, 1.0f));
    NFacingComponent* const facing = owner != nullptr ? owner->GetComponent<NFacingComponent>() : nullptr;
    // Facing changes just the sign of the horizontal offset here; the scale stays as it is. An
    // entity without a facing component counts as not flipped.
    float const x = facing != nullptr && facing->IsFlipped() ? -frame->Offset.x : frame->Offset.x;
    return NMatrix::MakeScale(NVec3(frame->Scale.x, frame->Scale.y, 1.0f)) * NMatrix::MakeTranslation(NVec3(x, frame->Offset.y, 0.0f));
}

NMatrix NAnimComponent::ApplyFrameUVTransform() const {
    NAnimFrame const* const frame = GetCurrentFrame();
    if (frame == nullptr) return NMatrix();
    // The four values are already fractions of the sheet, worked out in ReadSequence, so no
    // texture size is needed at draw time.
    return NMatrix::MakeScale(NVec3(frame->W, frame->H, 1.0f)) * NMatrix::MakeTranslation(NVec3(frame->X, frame->Y, 0.0f));
}

// Searches the points of the frame last processed, and the first with the name wins. The point is
// placed relative to the simulated position, not the rendered one, and its z is dropped. A result
// of (0, 0) may mean that nothing was found or that the point really is at the origin, so the
// caller cannot tell them apart.
NVec2 NAnimComponent::GetAttachmentPointPosition(NHashedString name) const {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial == nullptr) return NVec2(0.0f, 0.0f);
    for (uint32_t i = 0; i < LiveAttachments.count; ++i) {
        NAttachmentPointInstance const& point = LiveAttachments[i];
        if (point.Name != name) continue;
        NFacingComponent* const facing = owner->GetComponent<NFacingComponent>();
        float const x = facing != nullptr && facing->IsFlipped() ? -point.Location.x : point.Location.x;
        return NVec2(x + spatial->Game_Curr.Position.x, point.Location.y + spatial->Game_Curr.Position.y);
    }
    return NVec2(0.0f, 0.0f);
}

// The order of the steps matters: templates are gathered before the sequences whose frames refer
// to them, the list is sorted before saved state is matched to it by index, and the saved values
// come last so that they override what the definition set up.
void NAnimComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    AnimKeys const& k = AnimComponentKeys();

    // Templates are local to one definition block: an "AttachInst" only sees those given beside it.
    NUtilMap<NAttachmentPointTemplate, NHashedString> templates;
    for (NDefFileNodeIter it(&node, k.attachTemp); it.IsValid(); it.Next()) {
        NDefFileNode const& t = *it.Get();
        NAttachmentPointTemplate temp;
        temp.Name = NameOf(t, k.name);
        temp.AutoSpawn = NameOf(t, k.autoSpawn);
        temp.AutoSpawnName = NameOf(t, k.autoSpawnName);
        temp.HardAttach = t.GetKeyValue(k.hardAttach).ToBool();
        temp.QueryCallback = t.GetKeyValue(k.queryCallback).ToBool();
        // A template repeated under the same name replaces the earlier one, and all templates are
        // read before any sequence, so their place within the block does not matter.
        templates[temp.Name] = temp;
    }
    for (NDefFileNodeIter it(&node, k.sequence); it.IsValid(); it.Next()) ReadSequence(*it.Get(), templates);

    // Must come before the saved state below, whose keys count places in the sorted list, and
    // before the default is chosen, since that may fall back to the first entry.
    Sequences.sort(&CompareSequencePriority, nullptr, false);
    // The flag is set directly rather than through Play, so no begin events run while the entity
    // is still being read.
    if (NAnimSequence* const fallback = FindDefaultSequence()) fallback->bPlaying = true;

    for (uint32_t i = 0; i < Sequences.count; ++i) {
        NAnimSequence* const seq = Sequences[i];
        ReadEZBool(node, SavedKey("bPlaying", i), seq->bPlaying);
        float value = 0.0f;
        // Saved times that are not finite would never wrap back into the sequence: they are refused.
        if (ReadEZFloat(node, SavedKey("Rate", i), value) && std::isfinite(value)) seq->Rate = value;
        if (ReadEZFloat(node, SavedKey("Position", i), value) && std::isfinite(value)) seq->Position = value;
        if (ReadEZFloat(node, SavedKey("LastStep", i), value) && std::isfinite(value)) seq->LastStep = value;
        ReadEZInt(node, SavedKey("CachedFrameNum", i), seq->CachedFrameNum);
    }
    // Read after the fallback was chosen, so a restored name does not start a sequence here; the
    // restored playing flags decide what shows.
    ReadEZHashedString(node, k.defaultSeqName, DefaultSeqName);
}

// Finds or makes the sequence, then applies the values the node gives. Frames, events and the
// total weight are filled in just for a new one, which joins the list at the very end.
void NAnimComponent::ReadSequence(NDefFileNode const& node, NUtilMap<NAttachmentPointTemplate, NHashedString>& templates) {
    AnimKeys const& k = AnimComponentKeys();
    NHashedString const name = NameOf(node, k.name);
    NAnimSequence* seq = FindSequence(name);
    bool const made = seq == nullptr;
    if (made) seq = new NAnimSequence(this, name);

    ReadFinite(node, k.duration, seq->Duration);
    ReadBool(node, k.loop, seq->Loop);
    ReadFinite(node, k.scrub, seq->Scrub);
    ReadFinite(node, k.scrubX, seq->ScrubX);
    ReadFinite(node, k.scrubY, seq->ScrubY);
    ReadBool(node, k.scrubOmni, seq->ScrubOmni);
    ReadBool(node, k.jump, seq->Jump);
    ReadFinite(node, k.priority, seq->Priority);
    ReadBool(node, k.trumpStop, seq->TrumpStop);
    if (node.keys.contains(k.primitive)) seq->Primitive = NameOf(node, k.primitive);
    // Just notes the name; ReadDefinition starts the sequence once all are read and sorted. If
    // several ask to start, the last one read wins.
    if (node.GetKeyValue(k.startPlaying).EqualsNoCase("True")) DefaultSeqName = name;

    if (!made) return;  // a later layer retunes a sequence but never replaces its frames or events
    NSpriteComponent* const sprite = owner != nullptr ? owner->GetComponent<NSpriteComponent>() : nullptr;
    // Frames are left out without a warning when the entity has no sprite component. The sequence
    // still exists and can play, but its total weight stays zero, so it has no frame index.
    if (sprite != nullptr && node.GetChildByName(k.frame)->dummy == 0) {
        float sheetW = 0.0f, sheetH = 0.0f;
        sprite->GetTextureSize(sheetW, sheetH);
        // Written as "not greater than zero" so that a size that is not a number is refused as
        // well; the finite tests then catch infinity. Every frame divides by these two values.
        if (!(sheetW > 0.0f) || !(sheetH > 0.0f) || !std::isfinite(sheetW) || !std::isfinite(sheetH)) {
            // Cells are cut out in fractions of the sheet: without a sheet size there are none.
            LogRefused(owner, FormatTempString("Animation sequence \"%s\": the sprite sheet has no size, its frames are refused", name.GetString()));
        } else {
            for (NDefFileNodeIter it(&node, k.frame); it.IsValid(); it.Next()) {
                NDefFileNode const& f = *it.Get();
                int const w = f.GetKeyValue(k.w).ToInt(), h = f.GetKeyValue(k.h).ToInt();
                if (w == 0 || h == 0) {
                    LogRefused(owner, FormatTempString("Animation sequence \"%s\": a frame of size %d by %d is refused", name.GetString(), w, h));
                    // Just this frame is dropped, so the frames after it move up one index.
                    continue;
                }
                NAnimFrame* const frame = new NAnimFrame();
                // Pixels become fractions of the sheet: a cell at x 64, 32 wide, on a sheet 256
                // wide gets X 0.25 and W 0.125.
                frame->X = static_cast<float>(f.GetKeyValue(k.x).ToInt()) / sheetW;
                frame->Y = static_cast<float>(f.GetKeyValue(k.y).ToInt()) / sheetH;
                frame->W = static_cast<float>(w) / sheetW;
                frame->H = static_cast<float>(h) / sheetH;
                int const sx = f.GetKeyValue(k.spSclX).ToInt(), sy = f.GetKeyValue(k.spSclY).ToInt();
                frame->Scale = NVec2(static_cast<float>(sx), static_cast<float>(sy));
                // Odd-sized sprites sit on whole pixels half a pixel further on.
                frame->Offset = NVec2(static_cast<float>(f.GetKeyValue(k.spOffX).ToInt()) + (sx > 0 && sx % 2 == 1 ? 0.5f : 0.0f),
                                      static_cast<float>(f.GetKeyValue(k.spOffY).ToInt()) + (sy > 0 && sy % 2 == 1 ? 0.5f : 0.0f));
                ReadFinite(f, k.durWeight, frame->DurWeight);
                CopyChildren(f, k.onBegin, frame->OnBegin);
                CopyChildren(f, k.onEnd, frame->OnEnd);
                for (NDefFileNodeIter pt(&f, k.attachInst); pt.IsValid(); pt.Next()) {
                    NDefFileNode const& p = *pt.Get();
                    NAttachmentPointTemplate const& temp = templates[NameOf(p, k.templateKey)];
                    NAttachmentPointInstance point;
                    // The template's values are copied into the point because the template map is
                    // gone once ReadDefinition returns.
                    point.Name = temp.Name;
                    point.AutoSpawn = temp.AutoSpawn;
                    point.AutoSpawnName = temp.AutoSpawnName;
                    point.HardAttach = temp.HardAttach;
                    point.QueryCallback = temp.QueryCallback;
                    ReadVector3Into(*p.GetChildByName(k.location)->GetChildByName(k.vector), point.Location);
                    // One bad coordinate resets the whole location rather than leaving a
                    // half-valid point.
                    if (!std::isfinite(point.Location.x) || !std::isfinite(point.Location.y) || !std::isfinite(point.Location.z)) point.Location = NVec3();
                    point.Inherit = p.GetKeyValue(k.inherit).ToBool();
                    point.Play = NameOf(p, k.play);
                    frame->AttachmentPoints.push(point);
                }
                seq->Frames.push(frame);
            }
        }
    }
    // GetFrameIndex gives each frame its share of the duration by this sum: weights 1, 1 and 2
    // over a duration of 2 last 0.5, 0.5 and 1. Any code that changes frames or weights later must
    // add it up again.
    seq->TotalDurWeight = 0.0f;
    for (uint32_t i = 0; i < seq->Frames.count; ++i) seq->TotalDurWeight += seq->Frames[i]->DurWeight;
    CopyChildren(node, k.onBegin, seq->OnBegin);
    CopyChildren(node, k.onEnd, seq->OnEnd);
    Sequences.push(seq);
}

NHashedString NAnimComponent::GetSerialDataTag() {
    static NHashedString const StdTagAnim("Anim");
    return StdTagAnim;
}

// Writes the same keys, in the same list order, that ReadDefinition looks up. The live attachment
// points and the shown sequence name are not written, so they have to be built up again by the
// updates after a load.
void NAnimComponent::WriteSerialData(NDefFileNode& block) {
    for (uint32_t i = 0; i < Sequences.count; ++i) {
        NAnimSequence const* const seq = Sequences[i];
        WriteEZBool(block, SavedKey("bPlaying", i), seq->bPlaying);
        WriteEZFloat(block, SavedKey("Rate", i), seq->Rate);
        WriteEZFloat(block, SavedKey("Position", i), seq->Position);
        WriteEZFloat(block, SavedKey("LastStep", i), seq->LastStep);
        WriteEZInt(block, SavedKey("CachedFrameNum", i), seq->CachedFrameNum);
    }
    WriteEZHashedString(block, AnimComponentKeys().defaultSeqName, DefaultSeqName);
}

void NAnimComponent::Tick(uint8_t group, float dt) {
    // The group is a set of bits, so the fixed-step bit is tested by itself and calls for other
    // groups leave the animation where it is.
    if ((group & kTickGroupFixedStep) != 0) UpdateSequences(dt);
}

void NAnimComponent::PostTick(uint8_t, float) {}
