#pragma once
// Device translations. Controllers that SDL drives only as raw joysticks number their buttons and axes
// their own way; the default bindings are written once for one canonical layout and rewritten per
// device: for each known device (by USB vendor and product id) a list of pairs says, for a binding that
// names one input, which input this device produces in its place. The first matching pair wins.

#include <cstdint>

#include "NDefinedInput.h"
#include "NDeviceIdentifier.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NDefFileNode;

struct NInputTranslation {
    NDefinedInput source;  // the binding as the defaults and the player write it
    NDefinedInput target;  // the input this device produces for it
};

struct NTranslatedDevice {
    NString name;                                 // the device's product name, for people reading the stored forms
    NUtilVector<NInputTranslation> translations;  // searched in order
};

typedef NUtilMap<NTranslatedDevice, NDeviceIdentifier> NTranslationMap;

class NInputTranslator {
public:
    static constexpr char const* kDefinitionFileName = "DeviceTranslations_ZLTM.ndd";
    static constexpr char const* kExportFileName = "DeviceTranslations_ZLTM.xml";

    NTranslationMap devices;  // every device's translations, in identifier order

    static NInputTranslator* GetInstance();   // created empty on first use
    static NInputTranslator* PeekInstance();  // the translator or null; never creates
    static void DestroyInstance();

    // The active device's entry; a shared empty entry (not added) when it has none or no device is active.
    NTranslatedDevice const& GetActiveDeviceTranslations() const;
    void ClearCurrentDevice();  // empties the active device's list (adding its entry when absent)
    void ClearDevice(NDeviceIdentifier id);  // empties that device's list (adding the entry when absent)
    void AddTranslationForCurrentDevice(NDefinedInput const& source, NDefinedInput const& target);
    void AddTranslation(NDeviceIdentifier id, NDefinedInput const& source, NDefinedInput const& target);
    void NameCurrentDevice();  // the active device's entry takes the handler's product name
    void SetDeviceName(NDeviceIdentifier id, NString const& name);  // adds the entry when absent; the name cleaned

    // A device name from hardware or a file as plain text: control bytes, and the byte that marks an inline
    // image inside engine strings (whose hidden payload would be read from whatever follows it), become spaces.
    static NString CleanDeviceName(char const* bytes, int length);

    // Appends every "Devices"/"Device" of the tree to the map (after translations already there).
    void LoadFromDefinition(NDefFileNode const* root);
    static void ReadTranslations(NTranslationMap& map, NDefFileNode const* root);
    static NDefinedInput ReadBinding(NDefFileNode const* node);  // "Type", "Input", "Index"/"Speed"; empty binding otherwise

    // The XML export text ("\r\n" line ends, device names escaped), and writing it to the path
    // (kExportFileName in the working directory by default); false when the file could not be written.
    NString BuildExportXML() const;
    bool ExportXML(char const* path = kExportFileName) const;

private:
    NInputTranslator() {}
    ~NInputTranslator() {}
    NInputTranslator(NInputTranslator const&) = delete;
    NInputTranslator& operator=(NInputTranslator const&) = delete;

    static NInputTranslator* instance;
};
