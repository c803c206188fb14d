/*
 * Checks the per-device table that swaps a canonical controller binding for the one a particular
 * joystick really sends. Entries are keyed by vendor and product id and are filled from a parsed
 * definition tree, by direct calls or through the device the input handler reports as active.
 * NControlConfig then derives effective inputs from the defined ones, and the XML export is loaded
 * back to show that writing and reading agree. Translator, handler and config are singletons
 * shared by these steps, so the fixture destroys them after each test and fakes the active device
 * by writing the handler's fields.
 */
#include "NInputTranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NControlConfig.h"
#include "NDefFileNode.h"
#include "NInputHandler.h"
#include "NNamedControl.h"
#include "support/TestFiles.h"

namespace {

NDefinedInput Button(int source, int index) { return NDefinedInput::Button(source, index); }
NDefinedInput Axis(int source, float speed) { return NDefinedInput::Axis(source, speed); }

bool Same(NDefinedInput const& a, NDefinedInput const& b) { return NDefinedInput::IsSameBinding(a, b); }

class NInputTranslatorTest : public ::testing::Test {
protected:
    // Several tests count the entries in the map from zero, so no instance may live on into the
    // next test.
    void TearDown() override {
        NControlConfig::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NInputHandler::DestroyInstance();
    }

    // Makes the handler report a device as active without any hardware: the translations only ask for
    // its identifier and name.
    static void ActivateDevice(uint16_t vendor, uint16_t product, char const* name) {
        NInputHandler* const h = NInputHandler::GetInstance();
        AvailableEnumedJoystick d;
        d.name = NHashedString(name);
        d.vendorId = vendor;
        d.productId = product;
        // Emptying the list first puts the pushed device at index 0, which activeDevice then
        // names; a second call therefore replaces the earlier device instead of adding one.
        h->devices.setSize(0);
        h->devices.push(d);
        h->activeDevice = 0;
        h->openControllerIndex = -1;
    }
};

TEST_F(NInputTranslatorTest, DefinitionTreeAppendsDevicesAndTranslations) {
    // Type, type, BUTTON and Axis all have to match, because names ignore case here; the ids are
    // hexadecimal text without a prefix, so 054c reads as 0x054c.
    char const* const xml =
        "<Devices>"
        "  <Device VID=\"054c\" PID=\"05c4\" Name=\"Wireless Controller\">"
        "    <Translation><DefInput Type=\"button\" Input=\"4\" Index=\"0\"/><NewInput Type=\"BUTTON\" Input=\"3\" Index=\"2\"/></Translation>"
        "    <Translation><DefInput type=\"Axis\" input=\"34\" speed=\"1\"/><NewInput Type=\"axis\" Input=\"4\" Speed=\"-1.0\"/></Translation>"
        "    <Translation><DefInput Type=\"button\" Input=\"4\" Index=\"1\"/></Translation>"
        "    <Translation><DefInput Type=\"lever\" Input=\"4\" Index=\"3\"/><NewInput Type=\"button\" Input=\"3\" Index=\"1\"/></Translation>"
        "  </Device>"
        "</Devices>";
    NDefFile tree;
    tree.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    // A second list of devices beside the first.
    NDefFileNode second;
    second.name = NHashedString("Devices");
    NDefFileNode stickNode;
    stickNode.name = NHashedString("Device");
    stickNode.SetKeyValueText(NHashedString("VID"), "1234");
    stickNode.SetKeyValueText(NHashedString("PID"), "ABCD");
    stickNode.SetKeyValueText(NHashedString("Name"), "Stick");
    second.children.push(stickNode);
    tree.children.push(second);

    NInputTranslator* const t = NInputTranslator::GetInstance();
    NDeviceIdentifier const ds4(0x054c, 0x05c4);
    t->AddTranslation(ds4, Button(4, 9), Button(3, 9));  // already there: stays first
    t->LoadFromDefinition(&tree);

    // One entry per id: the pad that already existed was extended rather than replaced, and the
    // stick was added.
    ASSERT_EQ(t->devices.count, 2u);
    NTranslatedDevice const& d = t->devices[ds4];
    EXPECT_STREQ(d.name.text, "Wireless Controller");
    // One translation from the direct call plus four from the XML. An absent or unknown side does
    // not drop its translation, so the indices below follow the order of the text, shifted by one.
    ASSERT_EQ(d.translations.count, 5u);
    EXPECT_TRUE(Same(d.translations[0].source, Button(4, 9)));
    EXPECT_TRUE(Same(d.translations[1].source, Button(4, 0)));
    EXPECT_TRUE(Same(d.translations[1].target, Button(3, 2)));
    EXPECT_TRUE(Same(d.translations[2].source, Axis(34, 1.0f)));
    EXPECT_EQ(d.translations[2].target.kind, NDefinedInput::kKindAxis);
    EXPECT_EQ(d.translations[2].target.source, 4);
    EXPECT_FLOAT_EQ(d.translations[2].target.speed, -1.0f);
    // A missing side, and an unknown type, read as the empty binding.
    EXPECT_TRUE(d.translations[3].target.IsZero());
    EXPECT_TRUE(d.translations[4].source.IsZero());
    EXPECT_TRUE(Same(d.translations[4].target, Button(3, 1)));

    // The PID text ABCD in upper case gives the same id as 0xabcd. A device without any
    // Translation children still gets its named entry.
    NTranslatedDevice const& stick = t->devices[NDeviceIdentifier(0x1234, 0xabcd)];
    EXPECT_STREQ(stick.name.text, "Stick");
    EXPECT_EQ(stick.translations.count, 0u);
}

TEST_F(NInputTranslatorTest, MissingDefinitionLeavesTheMapEmpty) {
    NDefFile tree;  // what a missing file loads as
    NInputTranslator::GetInstance()->LoadFromDefinition(&tree);
    NInputTranslator::GetInstance()->LoadFromDefinition(nullptr);
    EXPECT_EQ(NInputTranslator::GetInstance()->devices.count, 0u);
}

TEST_F(NInputTranslatorTest, ActiveDeviceTranslationsNeverAddAnEntry) {
    NInputTranslator* const t = NInputTranslator::GetInstance();
    // This entry stays the only one through all the lookups below; the count of 1 further down
    // would rise if a lookup for an unknown pad inserted it.
    t->AddTranslation(NDeviceIdentifier(0x054c, 0x05c4), Button(4, 0), Button(3, 2));
    // No handler, then a handler without an active device, then a device the map does not know.
    EXPECT_EQ(t->GetActiveDeviceTranslations().translations.count, 0u);
    NInputHandler::GetInstance();
    EXPECT_EQ(t->GetActiveDeviceTranslations().translations.count, 0u);
    ActivateDevice(0x045e, 0x028e, "Pad");
    EXPECT_EQ(t->GetActiveDeviceTranslations().translations.count, 0u);
    EXPECT_EQ(t->devices.count, 1u);

    ActivateDevice(0x054c, 0x05c4, "Wireless Controller");
    ASSERT_EQ(t->GetActiveDeviceTranslations().translations.count, 1u);
    EXPECT_TRUE(Same(t->GetActiveDeviceTranslations().translations[0].target, Button(3, 2)));
}

TEST_F(NInputTranslatorTest, CurrentDeviceOperationsWorkOnTheActiveDevice) {
    NInputTranslator* const t = NInputTranslator::GetInstance();
    NInputHandler::GetInstance();
    // Without an active device there is no entry to change: nothing is stored under a made-up id.
    t->ClearCurrentDevice();
    t->AddTranslationForCurrentDevice(Button(4, 0), Button(3, 0));
    t->NameCurrentDevice();
    EXPECT_EQ(t->devices.count, 0u);

    ActivateDevice(0x054c, 0x0268, "PLAYSTATION(R)3 Controller");
    t->ClearCurrentDevice();  // adds the entry
    ASSERT_EQ(t->devices.count, 1u);
    NDefinedInput source = Button(4, 0);
    // A nonzero time marks the source, so that a copy of the whole struct would show up in the
    // check for 0 below.
    source.lastChange = 5.0f;
    t->AddTranslationForCurrentDevice(source, Button(3, 14));
    t->AddTranslationForCurrentDevice(Button(4, 1), Button(3, 13));
    t->NameCurrentDevice();
    NTranslatedDevice const& d = t->devices[NDeviceIdentifier(0x054c, 0x0268)];
    EXPECT_STREQ(d.name.text, "PLAYSTATION(R)3 Controller");
    ASSERT_EQ(d.translations.count, 2u);
    EXPECT_EQ(d.translations[0].source.lastChange, 0.0f);  // only the binding itself is kept
    // Clearing empties the translations but keeps the entry, which is why the total further down
    // still includes this pad.
    t->ClearCurrentDevice();
    EXPECT_EQ(t->devices[NDeviceIdentifier(0x054c, 0x0268)].translations.count, 0u);

    // Clearing or naming an unknown id creates its entry: the active pad plus these two ids make
    // three.
    t->ClearDevice(NDeviceIdentifier(0x1111, 0x2222));
    t->SetDeviceName(NDeviceIdentifier(0x3333, 0x4444), "Named");
    EXPECT_EQ(t->devices.count, 3u);
}

// A control defined on the canonical controller button evaluates the device's own joystick button
// while that device is active, and is still shown under the canonical name.
TEST_F(NInputTranslatorTest, ControlsEvaluateTheTranslatedInputAndShowTheDefinedOne) {
    NInputTranslator* const t = NInputTranslator::GetInstance();
    NDeviceIdentifier const pad(0x054c, 0x05c4);
    t->AddTranslation(pad, Button(4, 0), Button(3, 2));
    t->AddTranslation(pad, Axis(34, 1.0f), Axis(4, -1.0f));

    NControlConfig* const config = NControlConfig::GetInstance();
    NHashedString const group("Gameplay");
    NHashedString const jump("Jump");
    NHashedString const right("Right");
    config->AddControlGroup(group, false, true, false, false);
    config->AddNamedControl(group, jump, false);
    config->AddNamedControl(group, right, false);
    config->AddDefinedInput(group, jump, Button(4, 0));
    config->AddDefinedInput(group, right, Axis(34, 0.5f));  // same half as the translation's source

    // No active device: effective bindings are the defined ones.
    NNamedControl const* const jumpControl = config->GetNamedControl(group, jump);
    ASSERT_EQ(jumpControl->effectiveInputs.count, 1u);
    EXPECT_TRUE(Same(jumpControl->effectiveInputs[0], Button(4, 0)));

    ActivateDevice(0x054c, 0x05c4, "Wireless Controller");
    // ActivateDevice only writes handler fields, so this call is what works out the effective
    // bindings for the new device.
    config->ApplyDeviceTranslations();
    EXPECT_TRUE(Same(jumpControl->effectiveInputs[0], Button(3, 2)));
    NNamedControl const* const rightControl = config->GetNamedControl(group, right);
    // Only the direction has to match: 0.5 and 1.0 are both positive, so the translation for axis
    // 34 applies.
    EXPECT_TRUE(Same(rightControl->effectiveInputs[0], Axis(4, -1.0f)));

    NInputHandler* const h = NInputHandler::GetInstance();
    h->current.joyButtons.setSize(3);
    h->current.joyButtons[2] = 1;
    h->current.joyAxes.setSize(2);
    h->current.joyAxes[0] = -32768;  // pushed left: the reversed axis reads it as full right
    h->rest.joyAxes.setSize(2);
    config->Update(NControlConfig::kPassFixedStep, 1.0f / 60.0f, 1.0f);
    // Jump reads 1 from the pressed button. For Right, the lowest axis value times speed -1 gives
    // a full positive deflection, 1.0.
    EXPECT_FLOAT_EQ(config->GetControlValue(group, jump), 1.0f);
    EXPECT_FLOAT_EQ(config->GetControlValue(group, right), 1.0f);

    NHashedString name;
    NHashedString family;
    bool isDeviceInput = false;
    // The effective binding is Button(3, 2), yet the name and family it reports are those of
    // Button(4, 0), with which the control was defined.
    jumpControl->effectiveInputs[0].GetDisplayName(name, family, isDeviceInput);
    NHashedString canonicalFamily;
    EXPECT_EQ(name, Button(4, 0).GetName(canonicalFamily));
    EXPECT_EQ(family, canonicalFamily);
    EXPECT_TRUE(isDeviceInput);
}

TEST_F(NInputTranslatorTest, ExportWritesTheFixedFormWithEscapedNames) {
    NInputTranslator* const t = NInputTranslator::GetInstance();
    NDeviceIdentifier const ds4(0x054c, 0x05c4);
    t->SetDeviceName(ds4, "Pad \"Pro\" <2> & co's");
    t->AddTranslation(ds4, Button(4, 0), Button(3, 2));
    t->AddTranslation(ds4, Axis(38, 1.0f), Axis(7, -0.5f));
    t->SetDeviceName(NDeviceIdentifier(0x045e, 0x0001), "Plain");  // sorts before: smaller vendor

    // Ids are written as four lower-case hex digits with leading zeros, speeds with six decimals,
    // and lines end in CR LF. Devices come out in id order, not in the order they were added,
    // while translations keep theirs.
    std::string const expected =
        "<devices>\r\n"
        "\t<device vid=\"045e\" pid=\"0001\" name=\"Plain\">\r\n"
        "\t</device>\r\n"
        "\t<device vid=\"054c\" pid=\"05c4\" name=\"Pad &quot;Pro&quot; &lt;2&gt; &amp; co&apos;s\">\r\n"
        "\t\t<translation>\r\n"
        "\t\t\t<definput type=\"button\" input=\"4\" index=\"0\" />\r\n"
        "\t\t\t<newinput type=\"button\" input=\"3\" index=\"2\" />\r\n"
        "\t\t</translation>\r\n"
        "\t\t<translation>\r\n"
        "\t\t\t<definput type=\"axis\" input=\"38\" speed=\"1.000000\" />\r\n"
        "\t\t\t<newinput type=\"axis\" input=\"7\" speed=\"-0.500000\" />\r\n"
        "\t\t</translation>\r\n"
        "\t</device>\r\n"
        "</devices>\r\n";
    EXPECT_EQ(std::string(t->BuildExportXML().text), expected);

    // The escaped export reads back as the same name and translations.
    NDefFile tree;
    NString const text = t->BuildExportXML();
    tree.LoadXMLFromText(text.text, text.length);
    NInputTranslator::DestroyInstance();
    NInputTranslator* const back = NInputTranslator::GetInstance();
    back->LoadFromDefinition(&tree);  // the export's lower-case names match, since names ignore case
    NTranslatedDevice const& d = back->devices[ds4];
    EXPECT_STREQ(d.name.text, "Pad \"Pro\" <2> & co's");
    ASSERT_EQ(d.translations.count, 2u);
    EXPECT_TRUE(Same(d.translations[1].target, Axis(7, -0.5f)));
}

TEST_F(NInputTranslatorTest, DeviceNamesAreKeptAsPlainText) {
    // Control bytes and the inline-image marker (0x7f) become spaces, wherever the name comes from.
    char const raw[] = {'P', 'a', 'd', '\t', 'X', '\x01', '\x7f', 'Y', '\n'};
    NString const name = NString::FromBytes(raw, static_cast<int>(sizeof(raw)));
    EXPECT_STREQ(NInputTranslator::CleanDeviceName(name.text, name.length).text, "Pad X  Y ");
    NInputTranslator* const t = NInputTranslator::GetInstance();
    NDeviceIdentifier const pad(0x1234, 0x5678);
    t->SetDeviceName(pad, name);
    EXPECT_STREQ(t->devices[pad].name.text, "Pad X  Y ");
    EXPECT_EQ(NInputTranslator::CleanDeviceName(nullptr, 4).length, 0);
}

TEST_F(NInputTranslatorTest, ExportKeepsWhitespaceOfNamesAndLeavesOutWhatXMLCannotHold) {
    NInputTranslator* const t = NInputTranslator::GetInstance();
    NDeviceIdentifier const pad(0x1234, 0x5678);
    char const raw[] = {'T', 'w', 'o', '\t', 'P', 'a', 'r', 't', '\n', 'P', 'a', 'd', '\x01', '\x1f', '\r'};
    // Indexing the map creates the entry for an id it does not hold yet.
    t->devices[pad].name = NString::FromBytes(raw, static_cast<int>(sizeof(raw)));  // as if set around the cleaning
    NString const text = t->BuildExportXML();
    // Tab, line feed and carriage return are written as character references, because an XML
    // reader turns them into spaces when they stand raw in an attribute. The bytes 0x01 and 0x1f
    // have no form in XML 1.0, not even as references, and are dropped.
    EXPECT_NE(std::string(text.text).find("name=\"Two&#9;Part&#10;Pad&#13;\">"), std::string::npos) << text.text;

    NDefFile tree;
    tree.LoadXMLFromText(text.text, text.length);
    NInputTranslator::DestroyInstance();
    NInputTranslator::GetInstance()->LoadFromDefinition(&tree);
    // Loading cleans the name again: the three references come back as whitespace characters and
    // each turns into one space, the last one trailing.
    EXPECT_STREQ(NInputTranslator::GetInstance()->devices[pad].name.text, "Two Part Pad ");
}

TEST_F(NInputTranslatorTest, ExportGoesToTheFileOrNowhere) {
    TempFolder folder("vork_translator");
    ASSERT_TRUE(folder.IsValid());
    std::string const path = folder.Join("DeviceTranslations_ZLTM.xml");
    NInputTranslator* const t = NInputTranslator::GetInstance();
    t->SetDeviceName(NDeviceIdentifier(0x054c, 0x05c4), "Pad");
    ASSERT_TRUE(t->ExportXML(path.c_str()));
    ASSERT_TRUE(PathExists(path));
    EXPECT_EQ(ReadFileBytes(path), std::string(t->BuildExportXML().text));

    // The export does not create the folder it is pointed at; it reports failure and leaves
    // nothing behind.
    std::string const unwritable = folder.Join("missing/DeviceTranslations_ZLTM.xml");
    EXPECT_FALSE(t->ExportXML(unwritable.c_str()));
    EXPECT_FALSE(PathExists(unwritable));
}

}  // namespace
