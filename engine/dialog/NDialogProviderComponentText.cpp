// The provider component: tokens replaced by values, markup replaced by images and button names, and
// the texts of dialog, option and description nodes.

#include "NDialogProviderComponent.h"

#include "NControlConfig.h"
#include "NDataFormat.h"
#include "NDialogHooks.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NTextUtils.h"

namespace {

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// The argument must be one of the enumerators below, whose order has to match this table.
NString const& Literal(int which) {
    static NString const texts[] = {NString("["), NString("]"), NString(":"), NString("{"), NString("}"), NString("<img>")};
    return texts[which];
}
enum { kOpenBracket, kCloseBracket, kColon, kOpenBrace, kCloseBrace, kImageTag };

// The largest float below 2^31: a value beyond it is counted as it, so no conversion to int overflows.
constexpr float kMaxWholeFloat = 2147483520.0f;

// Cuts toward zero, so 90.7 gives 90 and -90.7 gives -90. The clamps come before the cast because
// casting a float outside the int range is undefined; infinities end at the limits too.
int WholePart(float value) {
    if (!(value == value)) return 0;  // NaN
    if (value > kMaxWholeFloat) value = kMaxWholeFloat;
    if (value < -kMaxWholeFloat) value = -kMaxWholeFloat;
    return static_cast<int>(value);
}

// The formats a token may name, compared without letter case.
bool IsKeyword(NString const& format, char const* keyword) { return format.EqualsNoCase(keyword); }

// Formats rebuilt by BuildDataFormat for exactly the one argument passed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
NString FormatChecked(NString const& format, int value) { return FormatString(format.text, value); }
// The value is a double because that is what a printf f conversion reads. Formats reaching either
// overload must come from DataFormat, which ties the conversion letter to the argument type.
NString FormatChecked(NString const& format, double value) { return FormatString(format.text, value); }
#pragma GCC diagnostic pop

}  // namespace

// ---- Substitution ----------------------------------------------------------------------------------------

void NDialogProviderComponent::SubstituteText(NString& text) {
    // Replaces tokens from left to right. With hp resolved to Int 5, "HP [hp]!" has open 3 and
    // close 6, becomes "HP 5!", and the scan goes on at 4.
    int pos = 0;
    for (;;) {
        int const open = text.Find(Literal(kOpenBracket), pos);
        if (open < 0) break;
        // Searching from the opening bracket skips a stray closing one before it. An opening
        // bracket that is never closed ends the loop and stays in the text.
        int const close = text.Find(Literal(kCloseBracket), open);
        if (close < 0) break;
        if (consumer.GetObject() == nullptr) {
            // Nobody listens yet (a template's name read as the entity is built): tokens wait.
            pos = close + 1;
            continue;
        }
        NString const token = text.Mid(open + 1, close - open - 1);
        // Only the first colon splits the token, so a format may contain further colons.
        int const colon = token.Find(Literal(kColon));
        NString const name = colon >= 0 ? token.Left(colon) : token;
        NString const format = colon >= 0 ? token.Mid(colon + 1, token.length) : NString();
        // The fallback is set up front: it survives when the owner gives no section for the key or
        // when the value has a type FormatValue does not print.
        NString out = FormatString("['%s' not found]", name.text);
        if (IsKeyword(format, "loc")) {
            NHashedString const key = name.ToHashedString(false);
            NHashedString section;
            if (NDialogHooks::LocProxySection(owner, key, section)) out = NDialogHooks::ResolveLocSource(NHashedString("Strings"), section, key);
        } else {
            GenericData value;
            value.type = GenericData::TYPE_NONE;
            NDialogHooks::ResolveValue(GetHandle(), consumer, name, value);
            FormatValue(value, name, format, out);
        }
        // Everything before the opening bracket is unchanged, so open is still a valid index into
        // the rebuilt text.
        text = text.Left(open) + out + text.Mid(close + 1, text.length);
        // The output is not scanned again: a value holding brackets stays as it is.
        pos = open + out.length;
    }
    // Markup comes last, so braces that arrive inside a substituted value are treated as markup as
    // well. It also runs when tokens were left waiting.
    ApplyMarkup(text);
}

// The out parameter arrives holding the not-found text and is overwritten only for the printable
// types. Each keyword counts for one type, "roman" for Int and "time" for Float; on the other
// number type it goes to DataFormat like any format. Bool and the string types ignore the format.
void NDialogProviderComponent::FormatValue(GenericData const& value, NString const& name, NString const& format, NString& out) {
    switch (value.type) {
        case GenericData::TYPE_INT: {
            int const v = value.data.intValue;
            if (IsKeyword(format, "roman")) out = ToRomanNumeral(v);
            else out = FormatChecked(DataFormat(format, "d", name), v);
            break;
        }
        case GenericData::TYPE_FLOAT: {
            float const v = value.data.floatValue;
            if (IsKeyword(format, "time")) out = FormatTime(v);
            else out = FormatChecked(DataFormat(format, "f", name), static_cast<double>(v));
            break;
        }
        case GenericData::TYPE_BOOL:
            out = value.data.boolValue ? "true" : "false";
            break;
        case GenericData::TYPE_STRING:
            out = value.data.stringValue;
            break;
        case GenericData::TYPE_HASHEDSTRING:
            out = NString(value.data.hashedStringValue);
            break;
        default:
            break;  // the placeholder stays
    }
}

// Returns a format fit for exactly one argument of the given conversion. An empty format gives the
// plain one, such as "%d".
NString NDialogProviderComponent::DataFormat(NString const& format, char const* conversion, NString const& name) {
    NString const plain = NString("%") + conversion;
    if (format.length == 0) return plain;
    NString rebuilt;
    if (BuildDataFormat(format.text, format.length, conversion, rebuilt)) return rebuilt;
    // No text from data is ever a printf format unchecked: a format with other conversions, or more or
    // fewer than one, prints the value plainly.
    if (!warnedFormats.contains(format) && warnedFormats.count < kMaxFormatWarnings) {
        // Remembering the format logs each bad one once, however often its text is substituted.
        // Past the cap, new bad formats fall back to plain without a message.
        warnedFormats.push(format);
        LogWarning(FormatTempString("Dialog of %s: the format \"%s\" of [%s] is not one %%%s conversion; the value is printed plainly",
                                    DefinitionFileNames().text, format.text, name.text, conversion));
    }
    return plain;
}

NString NDialogProviderComponent::FormatTime(float seconds) {
    // Single-precision arithmetic, each count cut toward zero, remainders with the sign of the dividend.
    int const hours = WholePart(seconds / 60.0f / 60.0f);
    // Hours are not reduced by days, but minutes and seconds wrap at 60: 3725.9 gives 1, 2 and 5,
    // and -90 gives 0, -1 and -30.
    int const minutes = WholePart(seconds / 60.0f) % 60;
    int const secs = WholePart(seconds) % 60;
    NLocMgr const* const loc = NLocMgr::GetInstance();
    NHashedString const file("General");
    NHashedString const section("DialogHints");
    // The localized strings serve as the formats themselves, each expected to hold one integer
    // conversion. They pass through DataFormat below, so a translation without one prints the bare
    // number.
    NString const parts[3] = {loc->GetString(file, section, NHashedString("Hours")), loc->GetString(file, section, NHashedString("Minutes")),
                              loc->GetString(file, section, NHashedString("Seconds"))};
    int const counts[3] = {hours, minutes, secs};
    NString out;
    // Nothing is put between the parts, so spacing and unit names must come from the localized
    // strings.
    for (int i = 0; i < 3; ++i) out += FormatChecked(DataFormat(parts[i], "d", NString("time")), counts[i]);
    return out;
}

// Edits the node tree in place, parents before children. A node without a "Text" key is left
// alone, but its children are still visited.
void NDialogProviderComponent::SubstituteNodeTexts(NDefFileNode& node) {
    static NHashedString const textKey("Text");
    if (auto* const entry = node.keys.find(textKey)) SubstituteText(entry->value);
    for (uint32_t i = 0; i < node.children.count; ++i) SubstituteNodeTexts(node.children[i]);
}

// ---- Markup ----------------------------------------------------------------------------------------------

void NDialogProviderComponent::ApplyMarkup(NString& text) {
    static NHashedString const imageHead("img");
    int pos = 0;
    bool images = false;
    for (;;) {
        int const open = text.Find(Literal(kOpenBrace), pos);
        if (open < 0) break;
        int const close = text.Find(Literal(kCloseBrace), open);
        if (close < 0) break;
        NString const token = text.Mid(open + 1, close - open - 1);
        int const colon = token.Find(Literal(kColon));
        // A token without a colon leaves this empty, so "{abc}" disappears from the text.
        NString out;
        bool image = false;
        if (colon >= 0) {
            NHashedString const head = token.Left(colon).ToHashedString(false);
            NString const tail = token.Mid(colon + 1, token.length);
            if (head == imageHead) {
                // For "{img:pad:a}" the tail is "pad:a", which splits into "pad" and "a" and gives
                // "<img>pad:a<img>". Without a second colon both halves are empty.
                int const split = tail.Find(Literal(kColon));
                NString const family = split >= 0 ? tail.Left(split) : NString();
                NString const glyph = split >= 0 ? tail.Mid(split + 1, tail.length) : NString();
                out = Literal(kImageTag) + family + ":" + glyph + Literal(kImageTag);
                image = true;
            } else {
                bool deviceInput = false;
                out = NControlConfig::GetInstance()->GetControlDisplayString(deviceInput, head, tail.ToHashedString(false));
                // A control's display string can carry image tags of its own, and these need the
                // final parse just as "img" tokens do.
                image = out.Find(Literal(kImageTag)) >= 0;
            }
        }
        images = images || image;
        text = text.Left(open) + out + text.Mid(close + 1, text.length);
        pos = open + out.length;
    }
    // Parsing waits until all braces are replaced, since the loop's indices refer to the unparsed
    // text. Text that gained no image here is not parsed.
    if (images) text = text.ParseInlineImages();
}

// ---- Node texts ------------------------------------------------------------------------------------------

NString NDialogProviderComponent::NodeText(NString const& text, NString const& section, NString const& file, bool noLoc) {
    if (noLoc) return text;
    // Only when both are empty is a single space returned; a section or a text alone still goes to
    // the lookup.
    if (section.length == 0 && text.length == 0) return NString(" ");
    if (file.length > 0) return NLocMgr::GetInstance()->GetString(file.ToHashedString(false), section.ToHashedString(false), text.ToHashedString(false));
    return NDialogHooks::ResolveLocSource(NHashedString("Strings"), section.ToHashedString(false), text.ToHashedString(false));
}

// Gathers the node's keys and leaves the choice of source to NodeText, where "NoLoc" outranks the
// rest and a named file outranks the default "Strings".
NString NDialogProviderComponent::GetNodeText(NDefFileNode const& node) {
    static NHashedString const textKey("Text");
    static NHashedString const sectionKey("Section");
    static NHashedString const fileKey("File");
    static NHashedString const noLocKey("NoLoc");
    // On a description node "NoLoc" is a boolean ("yes" counts), unlike the true-flag of dialogs and options.
    bool const noLoc = node.keys.contains(noLocKey) && node.GetKeyValue(noLocKey).ToBool();
    return NodeText(node.GetKeyValue(textKey), node.GetKeyValue(sectionKey), node.GetKeyValue(fileKey), noLoc);
}
