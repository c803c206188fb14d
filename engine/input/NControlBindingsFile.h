#pragma once
// The player's bindings and the device translations as one little-endian binary file,
// "ControlBindings.bnd": magic "xbnd", version (5 written, 3 and up read), framework tag "zltm", from
// version 4 the device records (identifier word, from version 5 the name, then the translations), then
// per group and control the defined bindings. Names of groups and controls carry their terminating zero
// in the stored length; device names do not.
//
// The reader takes a file whole or not at all: every length and count is checked against the bytes
// left, and anything that does not fit refuses the file with a reason, before any binding changes. In a
// file it takes, a control with a binding whose speed is not a number (NaN, infinite) keeps its defaults,
// such a device translation is left out, and so is a group, control or device with a name too long to be
// one (a device with its translations); none of these is written back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NDefinedInput.h"
#include "NDeviceIdentifier.h"
#include "NInputTranslator.h"
#include "NString.h"
#include "NUtilVector.h"

class NControlConfig;

class NControlBindingsFile {
public:
    static constexpr char const* kMagic = "xbnd";
    static constexpr char const* kFrameworkTag = "zltm";
    static constexpr uint32_t kVersion = 5;          // written
    static constexpr uint32_t kOldestVersion = 3;    // 3: no device section; 4: devices without names
    static constexpr uint32_t kFirstDeviceVersion = 4;
    static constexpr uint32_t kFirstDeviceNameVersion = 5;
    static constexpr char const* kUnknownDeviceName = "(Unknown)";  // the name of devices read from version 4
    // A bindings file is a few kilobytes; anything far larger is not one. The bound also keeps the work of
    // applying a file (each binding checked against the others of its group) small.
    static constexpr size_t kMaxFileSize = 256u * 1024u;
    // Group and control names are the game's own short words; a longer one in a file names nothing the
    // game has, and is skipped with a warning rather than kept and carried around.
    static constexpr int kMaxNameLength = 255;
    // Device names are the names the system gives a pad; the format's readers hold one in 1,024 bytes, so a
    // longer one is no device's: skipped with a warning, and Build never writes one.
    static constexpr int kMaxDeviceNameLength = 1023;

    struct Control {
        NString name;
        NUtilVector<NDefinedInput> bindings;
    };
    struct Group {
        NString name;
        NUtilVector<Control> controls;
    };
    struct Device {
        NDeviceIdentifier id;
        NString name;
        NUtilVector<NInputTranslation> translations;
    };

    uint32_t version;
    NUtilVector<Device> devices;
    NUtilVector<Group> groups;
    // What the reader left out of a file it took, one text each (a binding whose speed is not a number, a
    // name too long to be one of the game's): for the caller to warn of.
    NUtilVector<NString> warnings;

    NControlBindingsFile() : version(0) {}

    // Reads a whole file image; false, with why set and nothing kept, for a foreign or damaged file.
    bool Parse(uint8_t const* bytes, size_t size, NString* why);
    // Reads the file at path; missing is set when it could not be opened (then why stays empty).
    bool ReadFromFile(char const* path, bool* missing, NString* why);

    // The file image of the configuration's defined bindings and the translation map.
    static std::vector<uint8_t> Build(NControlConfig const& config, NTranslationMap const& devices);

    // Puts what was read into effect: each stored device's list replaced, then each stored control's
    // bindings replaced through the configuration's exclusivity rule. Unknown groups and controls are skipped.
    void Apply(NControlConfig& config, NInputTranslator& translator) const;
};
