/*
 * Converts control bindings and per-device input translations between a binary file and the
 * running configuration. Parse checks the bytes and fills plain lists, and Apply later carries
 * those lists into the configuration and translator, so a refused file changes neither. Build
 * writes the live state in the layout Parse reads, which means a change to one needs the same
 * change in the other. Damage to the structure refuses the whole file, while a bad name or speed
 * costs just its own record and leaves a warning.
 */
#include "NControlBindingsFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NFileUtils.h"
#include "NNamedControl.h"
#include "NStringMgr.h"

namespace {

uint32_t const kWordSize = 4;
// Three words make 12 bytes, so a translation takes 24. These sizes bound the stored counts and
// must match what ReadBinding consumes.
uint32_t const kStoredBindingSize = 3 * kWordSize;          // kind, source, index or speed
uint32_t const kStoredTranslationSize = 2 * kStoredBindingSize;  // source binding, target binding

// Reads little-endian words and byte runs from a buffer, never past its end.
class ByteReader {
public:
    ByteReader(uint8_t const* bytes, size_t size) : bytes_(bytes), size_(size), pos_(0) {}

    // Cannot wrap below zero, because pos_ moves on only after a check that the bytes are there.
    size_t Left() const { return size_ - pos_; }

    bool ReadWord(uint32_t& out) {
        if (Left() < kWordSize) return false;
        uint8_t const* p = bytes_ + pos_;
        out = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        pos_ += kWordSize;
        return true;
    }

    bool ReadBytes(size_t n, uint8_t const*& out) {
        if (Left() < n) return false;
        out = bytes_ + pos_;
        pos_ += n;
        return true;
    }

    // A count of records of at least recordSize bytes each that the bytes left can hold.
    bool ReadCount(uint32_t recordSize, uint32_t& out) {
        if (!ReadWord(out)) return false;
        // The product is taken in 64 bits: a count of 536,870,912 records of 24 bytes would come
        // out as 0 in 32 bits and pass. Checking here also keeps a damaged count from driving a
        // huge loop.
        return static_cast<uint64_t>(out) * recordSize <= Left();
    }

    bool ReadBinding(NDefinedInput& out) {
        uint32_t kind = 0;
        uint32_t source = 0;
        uint32_t raw = 0;
        // The words must be read in the order PutBinding writes them. A speed that is not a number
        // still counts as a successful read; IsUsable judges it afterwards, so the reader stays in
        // step with the records.
        if (!ReadWord(kind) || !ReadWord(source) || !ReadWord(raw)) return false;
        out = NDefinedInput();
        out.kind = static_cast<int32_t>(kind);
        out.source = static_cast<int32_t>(source);
        out.SetRawValue(raw);
        return true;
    }

    // A group or control name: its length counts a terminating zero byte, which must be there.
    bool ReadTerminatedName(NString& out) {
        uint32_t length = 0;
        uint8_t const* text = nullptr;
        // A length of 0 is turned away before length - 1 is used as an index below. "Fire" is
        // stored as length 5 followed by five bytes.
        if (!ReadWord(length) || length == 0 || !ReadBytes(length, text)) return false;
        if (text[length - 1] != 0) return false;
        out = NString::FromBytes(reinterpret_cast<char const*>(text), static_cast<int>(StringLength(reinterpret_cast<char const*>(text), static_cast<int>(length - 1))));
        return true;
    }

private:
    uint8_t const* bytes_;
    size_t size_;
    size_t pos_;
};

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
    // Shifting the bytes out one by one fixes the order whatever the machine's own: 0x0102 becomes
    // 02 01 00 00.
    out.push_back(static_cast<uint8_t>(word & 0xffu));
    out.push_back(static_cast<uint8_t>((word >> 8) & 0xffu));
    out.push_back(static_cast<uint8_t>((word >> 16) & 0xffu));
    out.push_back(static_cast<uint8_t>((word >> 24) & 0xffu));
}

void PutBytes(std::vector<uint8_t>& out, void const* bytes, size_t n) {
    uint8_t const* p = static_cast<uint8_t const*>(bytes);
    out.insert(out.end(), p, p + n);
}

void PutBinding(std::vector<uint8_t>& out, NDefinedInput const& binding) {
    PutWord(out, static_cast<uint32_t>(binding.kind));
    PutWord(out, static_cast<uint32_t>(binding.source));
    PutWord(out, binding.GetRawValue());
}

void PutTerminatedName(std::vector<uint8_t>& out, NHashedString name) {
    char const* text = name.GetString();
    // A name without text is written as length 1 and a single zero byte, the shortest form
    // ReadTerminatedName accepts.
    if (text == nullptr) text = "";
    size_t const length = std::strlen(text);
    PutWord(out, static_cast<uint32_t>(length + 1));
    PutBytes(out, text, length + 1);
}

// The configuration's group or control whose name reads the same, ignoring case as hashed names do.
// Matching by text keeps names from a file out of the global name table.
NControlGroup* FindGroupByText(NControlConfig const& config, NString const& name) {
    // The first match wins, and the pointer returned still belongs to the configuration; null
    // means that no group has this name.
    for (uint32_t i = 0; i < config.groups.count; ++i) {
        if (name.EqualsNoCase(config.groups[i]->name)) return config.groups[i];
    }
    return nullptr;
}

NNamedControl* FindControlByText(NControlGroup const& group, NString const& name) {
    for (uint32_t i = 0; i < group.controls.count; ++i) {
        if (name.EqualsNoCase(group.controls[i]->name)) return group.controls[i];
    }
    return nullptr;
}

// A binding a control can use: an axis speed that is a number (a NaN or infinite speed would make every
// reading of the control one).
bool IsUsable(NDefinedInput const& binding) { return binding.kind != NDefinedInput::kKindAxis || std::isfinite(binding.speed); }

// How much of a name too long to quote whole a warning shows.
constexpr int kQuotedLength = 40;

// A name for a warning: the start of one too long to quote whole.
NString Quoted(NString const& name) {
    if (name.length <= kQuotedLength) return FormatString("\"%s\"", name.text);
    return FormatString("\"%.*s...\" (%d bytes)", kQuotedLength, name.text, name.length);
}

// Returns false in every case so that a caller can give the reason and leave in one statement; why
// may be null.
bool Refuse(NString* why, char const* reason) {
    if (why != nullptr) *why = reason;
    return false;
}

}  // namespace

// Clears the old contents first and gathers the new ones in locals, which are stored only after
// the last record was read. A refused file therefore leaves version 0 and empty lists, and its
// notes are lost with the locals.
bool NControlBindingsFile::Parse(uint8_t const* bytes, size_t size, NString* why) {
    version = 0;
    devices.free();
    groups.free();
    warnings.free();
    NUtilVector<NString> notes;
    if (bytes == nullptr && size != 0) return Refuse(why, "no data");
    if (size > kMaxFileSize) return Refuse(why, "too large");

    ByteReader in(bytes, size);
    uint8_t const* magic = nullptr;
    // The length test has to come first: magic stays null when fewer than four bytes are there.
    if (!in.ReadBytes(4, magic) || std::memcmp(magic, kMagic, 4) != 0) return Refuse(why, "not a bindings file");
    uint32_t fileVersion = 0;
    if (!in.ReadWord(fileVersion)) return Refuse(why, "truncated header");
    if (fileVersion < kOldestVersion) return Refuse(why, "version too old");
    uint8_t const* tag = nullptr;
    if (!in.ReadBytes(4, tag) || std::memcmp(tag, kFrameworkTag, 4) != 0) return Refuse(why, "wrong framework tag");

    NUtilVector<Device> readDevices;
    // Files from before kFirstDeviceVersion have no device section, so their group count follows
    // the header directly.
    if (fileVersion >= kFirstDeviceVersion) {
        bool const named = fileVersion >= kFirstDeviceNameVersion;
        // The least a device can take is 12 bytes with a name (identifier, name length,
        // translation count) and 8 without one.
        uint32_t const minimumRecord = named ? 3 * kWordSize : 2 * kWordSize;
        uint32_t deviceCount = 0;
        if (!in.ReadCount(minimumRecord, deviceCount)) return Refuse(why, "device count exceeds the file");
        for (uint32_t i = 0; i < deviceCount; ++i) {
            Device device;
            uint32_t identifier = 0;
            if (!in.ReadWord(identifier)) return Refuse(why, "truncated device");
            device.id = NDeviceIdentifier::FromWord(identifier);
            bool deviceNamed = true;
            if (named) {
                uint32_t nameLength = 0;
                uint8_t const* name = nullptr;
                if (!in.ReadWord(nameLength) || !in.ReadBytes(nameLength, name)) return Refuse(why, "device name exceeds the file");
                char const* text = reinterpret_cast<char const*>(name);
                // Device names are the short names the system gives a pad; a longer one names no device, and
                // is neither kept nor written back.
                deviceNamed = nameLength <= static_cast<uint32_t>(kMaxDeviceNameLength);
                if (deviceNamed) {
                    device.name = NString::FromBytes(text, StringLength(text, static_cast<int>(nameLength)));
                } else {
                    NString const start = NString::FromBytes(text, StringLength(text, kQuotedLength));
                    notes.push(FormatString("the device name \"%s...\" (%u bytes) is too long to be one; the device and its translations are skipped",
                                            start.text, nameLength));
                }
            } else {
                device.name = kUnknownDeviceName;
            }
            uint32_t translationCount = 0;
            if (!in.ReadCount(kStoredTranslationSize, translationCount)) return Refuse(why, "translation count exceeds the file");
            for (uint32_t t = 0; t < translationCount; ++t) {
                NInputTranslation translation;
                if (!in.ReadBinding(translation.source) || !in.ReadBinding(translation.target)) return Refuse(why, "truncated translation");
                // The translations of a skipped device are read all the same, because the next
                // device starts right after them.
                if (!deviceNamed) continue;
                if (IsUsable(translation.source) && IsUsable(translation.target)) device.translations.push(translation);
                else notes.push(FormatString("a translation of device %s has an axis speed that is not a number; it is left out", Quoted(device.name).text));
            }
            if (deviceNamed) readDevices.push(device);
        }
    }

    NUtilVector<Group> readGroups;
    // That is 4 + 1 + 4 = 9 bytes, so with 90 bytes left a count of 10 passes and 11 is refused.
    uint32_t const minimumGroup = 2 * kWordSize + 1;  // name length, at least the terminator, control count
    uint32_t groupCount = 0;
    if (!in.ReadCount(minimumGroup, groupCount)) return Refuse(why, "group count exceeds the file");
    for (uint32_t i = 0; i < groupCount; ++i) {
        Group group;
        if (!in.ReadTerminatedName(group.name)) return Refuse(why, "bad group name");
        bool const groupNamed = group.name.length <= kMaxNameLength;
        if (!groupNamed) notes.push(FormatString("the group name %s is too long to be one; the group is skipped", Quoted(group.name).text));
        uint32_t const minimumControl = 2 * kWordSize + 1;  // name length, at least the terminator, binding count
        uint32_t controlCount = 0;
        if (!in.ReadCount(minimumControl, controlCount)) return Refuse(why, "control count exceeds the file");
        for (uint32_t j = 0; j < controlCount; ++j) {
            Control control;
            if (!in.ReadTerminatedName(control.name)) return Refuse(why, "bad control name");
            bool const controlNamed = control.name.length <= kMaxNameLength;
            // Inside a skipped group no control is reported, since the warning about the group
            // already covers it.
            if (!controlNamed && groupNamed) notes.push(FormatString("the control name %s is too long to be one; the control is skipped", Quoted(control.name).text));
            uint32_t bindingCount = 0;
            if (!in.ReadCount(kStoredBindingSize, bindingCount)) return Refuse(why, "binding count exceeds the file");
            bool usable = true;
            for (uint32_t b = 0; b < bindingCount; ++b) {
                NDefinedInput binding;
                if (!in.ReadBinding(binding)) return Refuse(why, "truncated binding");
                // Once false it stays false, but the loop runs on to consume the remaining
                // bindings.
                usable = usable && IsUsable(binding);
                control.bindings.push(binding);
            }
            if (!groupNamed || !controlNamed) continue;
            // One bad speed drops all of the control's bindings, unlike a translation, which is
            // dropped alone. Leaving the control out of the list is what keeps its defaults, as
            // Apply touches just the controls listed.
            if (!usable) {
                notes.push(FormatString("control %s of group %s has an axis speed that is not a number; it keeps its default bindings", Quoted(control.name).text,
                                        Quoted(group.name).text));
                continue;
            }
            group.controls.push(control);
        }
        if (groupNamed) readGroups.push(group);
    }

    version = fileVersion;
    devices = readDevices;
    groups = readGroups;
    warnings = notes;
    return true;
}

// A missing file is told apart from a refused one: it sets *missing and leaves why alone, while
// other failures fill why. The lists are cleared by Parse, so a failure before that call leaves
// them as they were.
bool NControlBindingsFile::ReadFromFile(char const* path, bool* missing, NString* why) {
    if (missing != nullptr) *missing = false;
    NFileRefusal refusal = kFileMissing;
    long size = -1;
    FILE* const file = OpenRegularFile(path, static_cast<long>(kMaxFileSize), &size, &refusal);
    if (file == nullptr) {
        if (refusal == kFileMissing) {
            if (missing != nullptr) *missing = true;
            return false;
        }
        return Refuse(why, DescribeFileRefusal(refusal));
    }
    char* buffer = nullptr;
    int const read = ReadOpenFile(file, &buffer, true);
    std::fclose(file);
    if (read < 0 || buffer == nullptr) {
        // Deleting a null buffer does nothing, so this covers both a failed read and one that gave
        // no buffer.
        delete[] buffer;
        return Refuse(why, "cannot be read");
    }
    bool const ok = Parse(reinterpret_cast<uint8_t const*>(buffer), static_cast<size_t>(read), why);
    // The buffer goes away here, so nothing Parse keeps may point into it.
    delete[] buffer;
    return ok;
}

// Writes the kVersion layout. With no devices and no groups the result is 20 bytes: 12 of header
// and two zero counts. A control "Fire" with one binding adds 25: 4 for the length, 5 for the
// name, 4 for the count and 12 for the binding.
std::vector<uint8_t> NControlBindingsFile::Build(NControlConfig const& config, NTranslationMap const& map) {
    std::vector<uint8_t> out;
    PutBytes(out, kMagic, 4);
    PutWord(out, kVersion);
    PutBytes(out, kFrameworkTag, 4);

    // A device whose name is longer than a reader takes is not written: the file would be refused or the
    // device skipped when read.
    uint32_t written = 0;
    // The count stands before the records, so the devices are counted in a pass of their own. Both
    // loops must leave out the same devices, or a reader would take group data for a device.
    for (NUtilMapIter<NTranslatedDevice, NDeviceIdentifier> it(map); it.valid(); it.next()) {
        if (it.node->value.name.length <= kMaxDeviceNameLength) ++written;
    }
    PutWord(out, written);
    for (NUtilMapIter<NTranslatedDevice, NDeviceIdentifier> it(map); it.valid(); it.next()) {
        NTranslatedDevice const& device = it.node->value;
        if (device.name.length > kMaxDeviceNameLength) continue;
        PutWord(out, it.node->key.ToWord());
        uint32_t const nameLength = device.name.length > 0 ? static_cast<uint32_t>(device.name.length) : 0u;
        // Device names are stored without a terminating zero, unlike group and control names, and
        // the length is the bare byte count.
        PutWord(out, nameLength);
        PutBytes(out, device.name.text, nameLength);
        PutWord(out, device.translations.count);
        for (uint32_t t = 0; t < device.translations.count; ++t) {
            PutBinding(out, device.translations[t].source);
            PutBinding(out, device.translations[t].target);
        }
    }

    PutWord(out, config.groups.count);
    for (uint32_t i = 0; i < config.groups.count; ++i) {
        NControlGroup const* group = config.groups[i];
        PutTerminatedName(out, group->name);
        PutWord(out, group->controls.count);
        for (uint32_t j = 0; j < group->controls.count; ++j) {
            NNamedControl const* control = group->controls[j];
            PutTerminatedName(out, control->name);
            PutWord(out, control->definedInputs.count);
            for (uint32_t b = 0; b < control->definedInputs.count; ++b) PutBinding(out, control->definedInputs[b]);
        }
    }
    return out;
}

// Needs a Parse that succeeded; after a refusal the lists are empty and only the final refresh
// runs.
void NControlBindingsFile::Apply(NControlConfig& config, NInputTranslator& translator) const {
    for (uint32_t i = 0; i < devices.count; ++i) {
        Device const& device = devices[i];
        // Clearing first makes the stored list replace the device's translations instead of adding
        // to them. Devices the file does not name keep theirs.
        translator.ClearDevice(device.id);
        translator.SetDeviceName(device.id, device.name);
        for (uint32_t t = 0; t < device.translations.count; ++t) translator.AddTranslation(device.id, device.translations[t].source, device.translations[t].target);
    }
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup const* group = FindGroupByText(config, groups[i].name);
        // Groups and controls the configuration does not know are passed over without creating
        // them.
        if (group == nullptr) continue;
        for (uint32_t j = 0; j < groups[i].controls.count; ++j) {
            Control const& stored = groups[i].controls[j];
            NNamedControl const* control = FindControlByText(*group, stored.name);
            // A control absent from the file keeps its present bindings, whereas one stored with a
            // count of 0 is cleared and stays unbound.
            if (control == nullptr) continue;
            // Cleared and refilled through the exclusivity rule of the group, as the player's own adds are.
            config.SetControlBindings(group->name, control->name, stored.bindings);
        }
    }
    // The stored device lists may change what the active device's controls read, also of controls not named.
    config.ApplyDeviceTranslations();
}
