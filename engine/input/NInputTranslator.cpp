/*
 * Keeps, for each vendor and product id, a device name and an ordered list of pairs that map one
 * input binding to another. Definition trees and direct edits both fill the same devices map, and
 * the export walks that map to build XML. The calls for the current device first ask the input
 * handler which device is open; with none open, the edits do nothing and the lookup gives an empty
 * entry. Edits stay in memory until ExportXML writes them to a file.
 */
#include "NInputTranslator.h"

#include "NAtomicFile.h"
#include "NDefFileNode.h"
#include "NInputHandler.h"
#include "NLogger.h"
#include "NStringMgr.h"

#include <string>

NInputTranslator* NInputTranslator::instance = nullptr;

namespace {

// The entry handed out for a device without translations; never added to the map.
NTranslatedDevice const& EmptyDevice() {
    // One static object serves every miss, so the returned reference stays valid after the call
    // and callers need no null check.
    static NTranslatedDevice const empty;
    return empty;
}

// True, with the identifier, when the handler has a device open; id 0/0 never names a real device
// (a device reporting no ids is identified as a Microsoft pad), so nothing is stored under it.
bool GetActiveIdentifier(NDeviceIdentifier& id) {
    // PeekInstance rather than GetInstance, so that asking for the active device never creates the
    // input handler as a side effect.
    NInputHandler const* const handler = NInputHandler::PeekInstance();
    if (handler == nullptr || handler->GetActiveDevice() == nullptr) return false;
    id = handler->GetActiveDeviceIdentifier();
    return true;
}

// Text safe inside a double-quoted XML attribute: the markup characters as entities, tab, line feed and
// carriage return as character references (a reader would fold them to spaces otherwise), and the other
// control characters, which XML cannot carry at all, left out.
NString EscapeXMLAttribute(NString const& text) {
    NString out;
    char const* p = text.text;
    if (p == nullptr) return out;
    // Start of the bytes not yet copied. Unchanged characters are gathered into runs and copied
    // only when a replacement interrupts them: for a&b the loop stops at i = 1, copies one byte,
    // appends the entity and moves runStart to 2; the b is copied after the loop.
    int runStart = 0;
    for (int i = 0; i < text.length; ++i) {
        unsigned char const c = static_cast<unsigned char>(p[i]);
        char const* replacement = nullptr;
        switch (c) {
            case '&': replacement = "&amp;"; break;
            case '<': replacement = "&lt;"; break;
            case '>': replacement = "&gt;"; break;
            case '"': replacement = "&quot;"; break;
            case '\'': replacement = "&apos;"; break;
            case '\t': replacement = "&#9;"; break;
            case '\n': replacement = "&#10;"; break;
            case '\r': replacement = "&#13;"; break;
            default:
                // An empty replacement drops the character, while a null one keeps it in the run.
                // Since c is unsigned, bytes from 0x80 up are not taken for control characters,
                // and multi-byte UTF-8 text passes through whole.
                if (c < 0x20 || c == 0x7f) replacement = "";
                break;
        }
        if (replacement == nullptr) continue;
        out += NString::FromBytes(p + runStart, i - runStart);
        out += replacement;
        runStart = i + 1;
    }
    // Copies what follows the last replacement, which is the whole text when nothing was replaced.
    out += NString::FromBytes(p + runStart, text.length - runStart);
    return out;
}

// Every kind other than axis takes the button form. An axis carries its speed where a button
// carries its index, matching what ReadBinding reads for each type.
void AppendBindingLine(NString& out, char const* element, NDefinedInput const& b) {
    if (b.kind == NDefinedInput::kKindAxis) {
        out += FormatString("\t\t\t<%s type=\"axis\" input=\"%d\" speed=\"%f\" />\r\n", element, b.source, static_cast<double>(b.speed));
    } else {
        out += FormatString("\t\t\t<%s type=\"button\" input=\"%d\" index=\"%d\" />\r\n", element, b.source, b.index);
    }
}

}  // namespace

NInputTranslator* NInputTranslator::GetInstance() {
    if (instance == nullptr) instance = new NInputTranslator();
    return instance;
}

NInputTranslator* NInputTranslator::PeekInstance() { return instance; }

// Resetting the pointer makes a second call harmless, as deleting null does nothing, and lets
// GetInstance create a new translator later.
void NInputTranslator::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

NTranslatedDevice const& NInputTranslator::GetActiveDeviceTranslations() const {
    NDeviceIdentifier id;
    if (!GetActiveIdentifier(id)) return EmptyDevice();
    // Uses find, not the index operator, so that looking up an unknown device leaves the map
    // unchanged.
    NTranslationMap::Node const* const node = devices.find(id);
    return node != nullptr ? node->value : EmptyDevice();
}

void NInputTranslator::ClearCurrentDevice() {
    NDeviceIdentifier id;
    if (GetActiveIdentifier(id)) ClearDevice(id);
}

// Only the pairs go: the entry and its name remain, so the device is still exported, without
// translations. An id not yet in the map gains an entry here.
void NInputTranslator::ClearDevice(NDeviceIdentifier id) { devices[id].translations.setSize(0); }

void NInputTranslator::AddTranslationForCurrentDevice(NDefinedInput const& source, NDefinedInput const& target) {
    NDeviceIdentifier id;
    if (GetActiveIdentifier(id)) AddTranslation(id, source, target);
}

// Pairs are appended without a search for an equal source, so adding the same source twice keeps
// both in order. To replace a device's set, clear it first.
void NInputTranslator::AddTranslation(NDeviceIdentifier id, NDefinedInput const& source, NDefinedInput const& target) {
    NInputTranslation t;
    t.source = source;
    t.target = target;
    // Only kind, source and index-or-speed carry meaning in a translation.
    t.source.lastChange = 0.0f;
    t.target.lastChange = 0.0f;
    devices[id].translations.push(t);
}

void NInputTranslator::NameCurrentDevice() {
    NDeviceIdentifier id;
    // GetInstance creates nothing here, because GetActiveIdentifier succeeds only when the handler
    // already exists.
    if (GetActiveIdentifier(id)) SetDeviceName(id, NInputHandler::GetInstance()->GetActiveDeviceName());
}

void NInputTranslator::SetDeviceName(NDeviceIdentifier id, NString const& name) { devices[id].name = CleanDeviceName(name.text, name.length); }

// Swaps each control byte and each inline image marker for one space, so the length never changes:
// a tab between two words becomes a space. The length is passed explicitly, so a zero byte inside
// the name becomes a space too instead of ending it.
NString NInputTranslator::CleanDeviceName(char const* bytes, int length) {
    if (bytes == nullptr || length <= 0) return NString();
    std::string text(bytes, static_cast<size_t>(length));
    for (char& c : text) {
        unsigned char const u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == kInlineImageMarker) c = ' ';
    }
    return NString::FromBytes(text.data(), static_cast<int>(text.size()));
}

// The type is matched ignoring case and decides whether the index or the speed is read. A null
// node or any other type gives a default binding.
NDefinedInput NInputTranslator::ReadBinding(NDefFileNode const* node) {
    if (node == nullptr) return NDefinedInput();
    static NHashedString const typeKey("Type");
    static NHashedString const inputKey("Input");
    static NHashedString const indexKey("Index");
    static NHashedString const speedKey("Speed");
    NString const& type = node->GetKeyValue(typeKey);
    if (type.EqualsNoCase("button")) return NDefinedInput::Button(node->GetKeyValue(inputKey).ToInt(), node->GetKeyValue(indexKey).ToInt());
    if (type.EqualsNoCase("axis")) return NDefinedInput::Axis(node->GetKeyValue(inputKey).ToInt(), node->GetKeyValue(speedKey).ToFloat());
    return NDefinedInput();
}

// Merges into the map without clearing it. When a device's ids occur again, in the same tree or a
// later load, its name is replaced by the later one and its pairs are added after the existing
// ones.
void NInputTranslator::ReadTranslations(NTranslationMap& map, NDefFileNode const* root) {
    if (root == nullptr) return;
    static NHashedString const devicesName("Devices");
    static NHashedString const deviceName("Device");
    static NHashedString const translationName("Translation");
    static NHashedString const defInputName("DefInput");
    static NHashedString const newInputName("NewInput");
    static NHashedString const vidKey("VID");
    static NHashedString const pidKey("PID");
    static NHashedString const nameKey("Name");
    for (NDefFileNodeIter list(root, devicesName); list.IsValid(); list.Next()) {
        for (NDefFileNodeIter dev(list.Get(), deviceName); dev.IsValid(); dev.Next()) {
            NDefFileNode const* const d = dev.Get();
            // Ids are 16-bit; wider text keeps its low 16 bits.
            uint16_t const vid = static_cast<uint16_t>(d->GetKeyValue(vidKey).ToHexUInt() & 0xffffu);
            uint16_t const pid = static_cast<uint16_t>(d->GetKeyValue(pidKey).ToHexUInt() & 0xffffu);
            NTranslatedDevice& entry = map[NDeviceIdentifier(vid, pid)];
            NString const& name = d->GetKeyValue(nameKey);
            entry.name = CleanDeviceName(name.text, name.length);
            for (NDefFileNodeIter tr(d, translationName); tr.IsValid(); tr.Next()) {
                NDefFileNode const* const t = tr.Get();
                NInputTranslation pair;
                NDefFileNode const* const def = t->GetChildByName(defInputName);
                NDefFileNode const* const neu = t->GetChildByName(newInputName);
                // A child flagged dummy gives a default binding on its side. The pair is stored
                // regardless, so the list has one entry for each Translation node.
                pair.source = def->dummy ? NDefinedInput() : ReadBinding(def);
                pair.target = neu->dummy ? NDefinedInput() : ReadBinding(neu);
                entry.translations.push(pair);
            }
        }
    }
}

void NInputTranslator::LoadFromDefinition(NDefFileNode const* root) { ReadTranslations(devices, root); }

NString NInputTranslator::BuildExportXML() const {
    NString out("<devices>\r\n");
    for (NTranslationMap::Iter it(devices); it.valid(); it.next()) {
        NDeviceIdentifier const id = it.node->key;
        NTranslatedDevice const& device = it.node->value;
        // Device names come from the hardware and the player's files: escaped, so any name gives well-formed XML.
        out += FormatString("\t<device vid=\"%04x\" pid=\"%04x\" name=\"", id.vendorId, id.productId);
        out += EscapeXMLAttribute(device.name);
        out += "\">\r\n";
        for (uint32_t i = 0; i < device.translations.count; ++i) {
            out += "\t\t<translation>\r\n";
            AppendBindingLine(out, "definput", device.translations[i].source);
            AppendBindingLine(out, "newinput", device.translations[i].target);
            out += "\t\t</translation>\r\n";
        }
        out += "\t</device>\r\n";
    }
    out += "</devices>\r\n";
    return out;
}

bool NInputTranslator::ExportXML(char const* path) const {
    // A null or empty path is refused before the text is built, and nothing is logged for it; a
    // failed write is logged.
    if (path == nullptr || path[0] == '\0') return false;
    NString const text = BuildExportXML();
    if (!WriteFileAtomically(path, text.text, static_cast<size_t>(text.length))) {
        LogLine(FormatString("Could not export the device translations to %s", path));
        return false;
    }
    return true;
}
