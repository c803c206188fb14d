/*
 * Checks how control bindings and device translations are saved to a file and loaded again, down
 * to the bytes. FileImage composes files by hand, good or broken, LoadBindings reads them into the
 * configuration and translator singletons, and the tests compare the resulting lists, the warnings
 * and what is left on disk. Fresh plays the part of a restart: it rebuilds the singletons but
 * leaves the files alone. A missing file is created from the defaults, while a refused one leaves
 * the defaults in use, stays untouched by the load and is put aside by the next save.
 */
#include "NControlBindingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NNamedControl.h"
#include "SDL.h"
#include "support/TestFiles.h"

namespace {

NDefinedInput Key(int scancode) { return NDefinedInput::Button(NDefinedInput::kButtonKey, scancode); }

// The defaults of the test configuration: Jump on Space, Bomb on B, Accept on Return.
void AddTestDefaults() {
    // Registered as a plain function, so it reaches the configuration through the singleton, which
    // by then may be a newer one than an earlier test used. Enter gets no default on purpose, to
    // have a control with an empty list.
    NControlConfig* config = NControlConfig::GetInstance();
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    config->AddDefinedInput("Gameplay", "Bomb", Key(SDL_SCANCODE_B));
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_RETURN));
}

// Writes files in the bindings layout by hand, little-endian.
struct FileImage {
    // The calls append here and return the image, so that a file reads as one chain. Counts are
    // written as given and never checked against what follows, which lets the tests promise more
    // than they deliver.
    std::vector<uint8_t> bytes;
    FileImage& Raw(char const* text, size_t n) {
        // Adds neither a length nor a terminator. Device names are stored this way after a length
        // of their own, as in Word(3).Raw("Pad", 3), unlike group and control names.
        bytes.insert(bytes.end(), text, text + n);
        return *this;
    }
    FileImage& Word(uint32_t w) {
        // Lowest byte first whatever the host: Word(5) appends 05 00 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return *this;
    }
    FileImage& Float(float f) {
        uint32_t w = 0;
        // Copies the bits as they are, so a NaN or an infinity reaches the file unchanged.
        std::memcpy(&w, &f, 4);
        return Word(w);
    }
    FileImage& Name(char const* text) {  // group or control name with its terminator
        // The stored length counts the terminator: "Jump" becomes the word 5, four letters and a
        // zero, 9 bytes together.
        size_t const n = std::strlen(text) + 1;
        Word(static_cast<uint32_t>(n));
        return Raw(text, n);
    }
    // 12 bytes: the magic, the version and a second tag. What follows depends on the version.
    FileImage& Header(uint32_t version) { return Raw("xbnd", 4).Word(version).Raw("zltm", 4); }
    // A binding is three words, 12 bytes: the kind (1 for a button), the source and the index. An
    // axis has kind 2 and its speed in place of the index.
    FileImage& Button(int source, int index) { return Word(1).Word(static_cast<uint32_t>(source)).Word(static_cast<uint32_t>(index)); }
    FileImage& Axis(int source, float speed) { return Word(2).Word(static_cast<uint32_t>(source)).Float(speed); }
};

class ControlBindingsFileTest : public ::testing::Test {
protected:
    NControlConfig* config = nullptr;
    // Must stay declared before folder, which is bound to its path; members are initialised in the
    // order of their declaration.
    TempFolder temp{"vork_bindings"};
    std::string const& folder = temp.Path();
    std::string path;

    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        path = temp.Join("ControlBindings.bnd");
        Fresh();
    }
    void TearDown() override {
        NControlConfig::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NInputHandler::DestroyInstance();
    }

    // A new run: the configuration and translations built from scratch with the test defaults.
    void Fresh(bool mutualRule = false) {
        // Both singletons go, so neither bindings nor translations from before can pass for
        // something read from the file. The files in the temporary folder stay, which is what lets
        // a test save, call this and load.
        NControlConfig::DestroyInstance();
        NInputTranslator::DestroyInstance();
        config = NControlConfig::GetInstance();
        config->AddControlGroup("Gameplay", true, true, false, false);
        config->AddNamedControl("Gameplay", "Jump", false);
        config->AddNamedControl("Gameplay", "Bomb", false);
        config->AddNamedControl("Gameplay", "Enter", false);
        config->AddControlGroup("Menus", false, false, true, false);
        config->AddNamedControl("Menus", "Accept", false);
        // The rule lets Jump and Enter hold the same input; without it the later binding takes the
        // input from the earlier control.
        if (mutualRule) {
            NUtilVector<NHashedString> names;
            names.push("Jump");
            names.push("Enter");
            config->AddMutualInputRule("Gameplay", names);
        }
        // This only registers the routine. The lists stay empty until it is called, and the tests
        // see the defaults after LoadBindings.
        config->defaultBindingsRoutine.functions.push(&AddTestDefaults);
    }

    // The group and control must exist, since the result of the lookup is used unchecked. The
    // reference points into the live configuration and must not be kept across Fresh.
    NUtilVector<NDefinedInput> const& Bindings(char const* group, char const* control) { return config->GetNamedControl(group, control)->definedInputs; }

    // A failed ASSERT ends only this helper, not the test that called it; the test goes on with
    // whatever is on disk.
    void WriteFile(std::vector<uint8_t> const& bytes) { ASSERT_TRUE(WriteFileBytes(path, std::string(bytes.begin(), bytes.end()))); }
    std::vector<uint8_t> ReadFile() {
        std::string const bytes = ReadFileBytes(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    void ExpectDefaults() {
        // The counts are asserted before the elements are read, so a wrong list stops here instead
        // of being indexed out of range.
        ASSERT_EQ(Bindings("Gameplay", "Jump").count, 1u);
        EXPECT_EQ(Bindings("Gameplay", "Jump")[0].index, SDL_SCANCODE_SPACE);
        ASSERT_EQ(Bindings("Gameplay", "Bomb").count, 1u);
        EXPECT_EQ(Bindings("Gameplay", "Bomb")[0].index, SDL_SCANCODE_B);
        ASSERT_EQ(Bindings("Menus", "Accept").count, 1u);
        EXPECT_EQ(Bindings("Gameplay", "Enter").count, 0u);
    }
};

TEST_F(ControlBindingsFileTest, FirstRunWritesTheDefaultsAndTheNextRunReadsThemBackUnchanged) {
    // Nothing exists at the path yet, so this load takes the defaults and also writes them out.
    config->LoadBindings(path.c_str());
    ExpectDefaults();
    std::vector<uint8_t> const written = ReadFile();
    ASSERT_FALSE(written.empty());

    // Groups and controls stand in the order in which Fresh added them, and Enter is written too,
    // with a count of 0. That explicit 0 is what later tells an emptied control from one the file
    // does not mention.
    std::vector<uint8_t> const expected = FileImage()
                                              .Header(5)
                                              .Word(0)  // no devices
                                              .Word(2)
                                              .Name("Gameplay").Word(3)
                                              .Name("Jump").Word(1).Button(1, SDL_SCANCODE_SPACE)
                                              .Name("Bomb").Word(1).Button(1, SDL_SCANCODE_B)
                                              .Name("Enter").Word(0)
                                              .Name("Menus").Word(1)
                                              .Name("Accept").Word(1).Button(1, SDL_SCANCODE_RETURN)
                                              .bytes;
    EXPECT_EQ(written, expected);

    Fresh();
    config->LoadBindings(path.c_str());
    ExpectDefaults();
    EXPECT_EQ(ReadFile(), written) << "reading leaves the file alone";
}

TEST_F(ControlBindingsFileTest, PlayersBindingsAndTranslationsSurviveSaveAndLoad) {
    config->LoadBindings(path.c_str());
    // Added after the default Space, so it is expected at index 1 after loading.
    config->AddDefinedInput("Gameplay", "Jump", NDefinedInput::Axis(NDefinedInput::kAxisJoyPosY, -0.5f));
    // No rule joins Enter and Bomb, so Bomb ends with an empty list. It must come back empty
    // below, not with its default B.
    config->AddDefinedInput("Gameplay", "Enter", Key(SDL_SCANCODE_B));  // takes B from Bomb
    NInputTranslator* translator = NInputTranslator::GetInstance();
    NDeviceIdentifier const pad(0x054c, 0x05c4);
    translator->SetDeviceName(pad, "Wireless Controller");
    translator->AddTranslation(pad, NDefinedInput::Button(4, 0), NDefinedInput::Button(3, 1));
    // Added second but with the lower identifier, so the order on disk can be told from the order
    // of adding. The first number forms the upper half of the identifier word: 0x045e and 0x028e
    // give 0x045e028e.
    translator->AddTranslation(NDeviceIdentifier(0x045e, 0x028e), NDefinedInput::Axis(34, 1.0f), NDefinedInput::Axis(4, -1.0f));
    ASSERT_TRUE(config->SaveBindings(path.c_str()));

    Fresh();
    config->LoadBindings(path.c_str());
    NUtilVector<NDefinedInput> const& jump = Bindings("Gameplay", "Jump");
    ASSERT_EQ(jump.count, 2u);
    EXPECT_EQ(jump[1].kind, NDefinedInput::kKindAxis);
    EXPECT_EQ(jump[1].source, NDefinedInput::kAxisJoyPosY);
    EXPECT_EQ(jump[1].speed, -0.5f);
    // The file has no field for the time of the last change, so a loaded binding starts at 0.
    EXPECT_EQ(jump[1].lastChange, 0.0f);
    EXPECT_EQ(Bindings("Gameplay", "Bomb").count, 0u);
    ASSERT_EQ(Bindings("Gameplay", "Enter").count, 1u);

    translator = NInputTranslator::GetInstance();
    ASSERT_EQ(translator->devices.count, 2u);
    NTranslatedDevice const& ps = translator->devices.find(pad)->value;
    EXPECT_STREQ(ps.name.text, "Wireless Controller");
    ASSERT_EQ(ps.translations.count, 1u);
    EXPECT_EQ(ps.translations[0].target.source, 3);
    EXPECT_EQ(ps.translations[0].target.index, 1);

    // Devices are stored in identifier order: 0x045e028e before 0x054c05c4.
    std::vector<uint8_t> const bytes = ReadFile();
    // The first device's identifier follows the 12-byte header and the 4-byte device count, so it
    // takes bytes 16 to 19. The copy below reads it in the host's byte order, so it expects a
    // little-endian host.
    ASSERT_GT(bytes.size(), 20u);
    uint32_t firstDevice = 0;
    std::memcpy(&firstDevice, &bytes[16], 4);
    EXPECT_EQ(firstDevice, 0x045e028eu);
}

TEST_F(ControlBindingsFileTest, OlderVersionsLoad) {
    // Version 4: devices without names.
    WriteFile(FileImage()
                  .Header(4)
                  .Word(1).Word(0x12345678).Word(1).Button(4, 0).Button(3, 2)
                  .Word(1).Name("Gameplay").Word(1).Name("Jump").Word(1).Button(1, SDL_SCANCODE_W)
                  .bytes);
    // In this version the translation count follows the identifier directly, so the loader has to
    // supply the name "(Unknown)" itself.
    config->LoadBindings(path.c_str());
    ASSERT_EQ(Bindings("Gameplay", "Jump").count, 1u);
    EXPECT_EQ(Bindings("Gameplay", "Jump")[0].index, SDL_SCANCODE_W);
    EXPECT_EQ(Bindings("Gameplay", "Bomb").count, 1u) << "controls the file does not name keep their defaults";
    NTranslatedDevice const& device = NInputTranslator::GetInstance()->devices.find(NDeviceIdentifier::FromWord(0x12345678))->value;
    EXPECT_STREQ(device.name.text, "(Unknown)");
    EXPECT_EQ(device.translations.count, 1u);

    // Version 3: no device section at all.
    Fresh();
    // Here the word after the header is already the group count. Fresh has dropped the translator
    // that held the version 4 device, so the 0 devices expected below speak for this file alone.
    WriteFile(FileImage().Header(3).Word(1).Name("Menus").Word(1).Name("Accept").Word(1).Button(4, 0).bytes);
    config->LoadBindings(path.c_str());
    ASSERT_EQ(Bindings("Menus", "Accept").count, 1u);
    EXPECT_EQ(Bindings("Menus", "Accept")[0].source, NDefinedInput::kButtonController);
    EXPECT_EQ(NInputTranslator::GetInstance()->devices.count, 0u);
}

TEST_F(ControlBindingsFileTest, UnknownNamesAreSkippedAndAnEmptyListStaysEmpty) {
    WriteFile(FileImage()
                  .Header(5).Word(0)
                  .Word(2)
                  .Name("Gameplay").Word(3)
                  .Name("Retired").Word(1).Button(1, SDL_SCANCODE_R)
                  .Name("Jump").Word(0)
                  .Name("Enter").Word(1).Button(1, SDL_SCANCODE_E)
                  .Name("NoSuchGroup").Word(1).Name("Jump").Word(1).Button(1, SDL_SCANCODE_Q)
                  .bytes);
    // The bindings of unknown names still have to be read past: Retired stands before Jump and
    // Enter, and Enter is only found if its 12 bytes are stepped over. The Jump inside NoSuchGroup
    // must not be taken for the one in Gameplay, which stays empty.
    config->LoadBindings(path.c_str());
    EXPECT_EQ(Bindings("Gameplay", "Jump").count, 0u) << "a stored empty list is not replaced by the defaults";
    ASSERT_EQ(Bindings("Gameplay", "Enter").count, 1u);
    EXPECT_EQ(Bindings("Gameplay", "Enter")[0].index, SDL_SCANCODE_E);
    EXPECT_EQ(Bindings("Gameplay", "Bomb").count, 1u);
    EXPECT_EQ(Bindings("Menus", "Accept").count, 1u);
}

TEST_F(ControlBindingsFileTest, ASharedKeyStaysSharedOnlyWhereARuleJoinsTheControls) {
    std::vector<uint8_t> const file = FileImage()
                                          .Header(5).Word(0)
                                          .Word(1).Name("Gameplay").Word(2)
                                          .Name("Jump").Word(1).Button(1, SDL_SCANCODE_RETURN)
                                          .Name("Enter").Word(1).Button(1, SDL_SCANCODE_RETURN)
                                          .bytes;
    WriteFile(file);
    Fresh(true);
    config->LoadBindings(path.c_str());
    EXPECT_EQ(Bindings("Gameplay", "Jump").count, 1u);
    EXPECT_EQ(Bindings("Gameplay", "Enter").count, 1u);

    // The same bytes without the rule: Enter is read after Jump and takes Return from it, leaving
    // 0 and 1 bindings.
    Fresh(false);
    config->LoadBindings(path.c_str());
    EXPECT_EQ(Bindings("Gameplay", "Jump").count, 0u);
    EXPECT_EQ(Bindings("Gameplay", "Enter").count, 1u);
}

TEST_F(ControlBindingsFileTest, DamagedOrForeignFilesKeepTheDefaultsAndStayOnDisk) {
    // Has a device with a name and a translation as well as a group with two bindings, 113 bytes
    // in all, so the cuts at 0 to 112 bytes fall in every section of the layout.
    std::vector<uint8_t> const good = FileImage()
                                          .Header(5)
                                          .Word(1).Word(0x045e028e).Word(3).Raw("Pad", 3).Word(1).Button(4, 0).Button(3, 0)
                                          .Word(1).Name("Gameplay").Word(1).Name("Jump").Word(2).Button(1, SDL_SCANCODE_W).Button(1, SDL_SCANCODE_X)
                                          .bytes;
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
    };
    // Some counts are picked for their products: 0x0aaaaaab translations of 24 bytes and
    // 0x15555556 bindings of 12 bytes both come to 2^32 + 8, which is just 8 in 32-bit arithmetic.
    // The unterminated name gives length 8 for "Gameplay", where 9 would include the zero.
    std::vector<Case> cases = {
        {"empty", {}},
        {"old magic", FileImage().Raw(".bnd", 4).Word(5).Raw("zltm", 4).Word(0).Word(0).bytes},
        {"other magic", FileImage().Raw("abcd", 4).Word(5).Raw("zltm", 4).Word(0).Word(0).bytes},
        {"version 2", FileImage().Header(2).Word(0).bytes},
        {"wrong tag", FileImage().Raw("xbnd", 4).Word(5).Raw("zltx", 4).Word(0).Word(0).bytes},
        {"huge device count", FileImage().Header(5).Word(0xffffffffu).Word(0).bytes},
        {"device name past the end", FileImage().Header(5).Word(1).Word(1).Word(0x7fffffffu).Word(0).bytes},
        {"huge translation count", FileImage().Header(5).Word(1).Word(1).Word(0).Word(0x0aaaaaabu).Word(0).bytes},
        {"huge group count", FileImage().Header(5).Word(0).Word(0x40000000u).bytes},
        {"group name past the end", FileImage().Header(5).Word(0).Word(1).Word(2000).Raw("Gameplay", 8).bytes},
        {"group name of length 0", FileImage().Header(5).Word(0).Word(1).Word(0).Word(0).bytes},
        {"unterminated name", FileImage().Header(5).Word(0).Word(1).Word(8).Raw("Gameplay", 8).Word(0).bytes},
        {"huge binding count", FileImage().Header(5).Word(0).Word(1).Name("Gameplay").Word(1).Name("Jump").Word(0x15555556u).bytes},
    };
    // Every truncation of a good file.
    for (size_t n = 0; n < good.size(); ++n) cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n))});

    for (Case const& c : cases) {
        Fresh();
        WriteFile(c.bytes);
        config->LoadBindings(path.c_str());
        ExpectDefaults();
        // Some cuts come after a complete device, and still no device may appear: nothing is
        // applied until the whole file has been read.
        EXPECT_EQ(NInputTranslator::GetInstance()->devices.count, 0u) << c.what;
        // An existing file stays as it is even when it has 0 bytes; only a missing one is filled
        // with the defaults.
        EXPECT_EQ(ReadFile(), c.bytes) << c.what << ": the player's file is not overwritten";
    }

    // The good file itself loads.
    Fresh();
    // Shows that the truncated files were refused for being cut short and not for something in
    // their contents.
    WriteFile(good);
    config->LoadBindings(path.c_str());
    EXPECT_EQ(Bindings("Gameplay", "Jump").count, 2u);
    EXPECT_EQ(NInputTranslator::GetInstance()->devices.count, 1u);
}

TEST_F(ControlBindingsFileTest, SavingOverARefusedFileKeepsItBesideFirst) {
    std::vector<uint8_t> const damaged = FileImage().Header(5).Word(0).Word(7).Name("Gameplay").bytes;  // 7 groups promised, 1 begun
    std::string const kept = path + NControlConfig::kRefusedBindingsSuffix;

    // The copy cannot be made (the file's name is so long that no name of the copy fits the folder):
    // nothing is written over the player's file.
    {
        // The name itself still fits, with 253 characters where NAME_MAX is 255, but adding the
        // suffix for the copy goes over the limit.
        std::string const longPath = temp.Join(std::string(NAME_MAX - 2, 'b'));
        ASSERT_TRUE(WriteFileBytes(longPath, std::string(damaged.begin(), damaged.end())));
        // The load has to come first: it is what marks the file as refused, and the save puts a
        // file aside only then.
        config->LoadBindings(longPath.c_str());
        // Captured from here, so that what the load wrote to stderr is not mixed with the message
        // of the save.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(config->SaveBindings(longPath.c_str()));
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not be kept aside (File name too long)"), std::string::npos) << said;
        EXPECT_EQ(ReadFileBytes(longPath), std::string(damaged.begin(), damaged.end()));
        Fresh();
    }
    WriteFile(damaged);
    config->LoadBindings(path.c_str());

    // The shutdown's save keeps the refused file beside, then writes the bindings in use.
    config->AddDefinedInput("Gameplay", "Bomb", Key(SDL_SCANCODE_N));
    // Returns true only with both steps done: the refused bytes lie under the kept name and the
    // path holds a file that parses.
    ASSERT_TRUE(config->SaveBindings(path.c_str()));
    std::string const keptBytes = ReadFileBytes(kept);
    EXPECT_EQ(std::vector<uint8_t>(keptBytes.begin(), keptBytes.end()), damaged);
    std::vector<uint8_t> const saved = ReadFile();
    NControlBindingsFile file;
    EXPECT_TRUE(file.Parse(saved.data(), saved.size(), nullptr));

    // Later saves replace the new file only; the kept copy stays as it was.
    config->AddDefinedInput("Gameplay", "Bomb", Key(SDL_SCANCODE_M));
    // The file at the path is now one this configuration wrote, so it is replaced without another
    // copy; a second copy would have shown up as changed bytes under the kept name.
    ASSERT_TRUE(config->SaveBindings(path.c_str()));
    EXPECT_EQ(ReadFileBytes(kept), keptBytes);
    Fresh();
    config->LoadBindings(path.c_str());
    // The default B, then N, then M, in the order they were added, so M is at index 2.
    ASSERT_EQ(Bindings("Gameplay", "Bomb").count, 3u);
    EXPECT_EQ(Bindings("Gameplay", "Bomb")[2].index, SDL_SCANCODE_M);

    // A good file is saved over as it is, without a copy.
    ASSERT_TRUE(std::filesystem::remove(kept));
    // The old copy was removed just before, so one found after this save could only be new.
    ASSERT_TRUE(config->SaveBindings(path.c_str()));
    EXPECT_FALSE(PathExists(kept));

    // A file refused in a later run while a copy of an earlier one is kept: both stay, the new one numbered.
    ASSERT_TRUE(WriteFileBytes(kept, "kept in an earlier run"));
    std::vector<uint8_t> const damagedAgain = FileImage().Header(5).Word(0).Word(9).bytes;
    WriteFile(damagedAgain);
    // A new configuration has to load and refuse the second damaged file itself; its save then
    // finds the kept name taken and goes on to the one ending in ".2".
    Fresh();
    config->LoadBindings(path.c_str());
    ASSERT_TRUE(config->SaveBindings(path.c_str()));
    EXPECT_EQ(ReadFileBytes(kept), "kept in an earlier run");
    EXPECT_EQ(ReadFileBytes(kept + ".2"), std::string(damagedAgain.begin(), damagedAgain.end()));
}

// A FIFO where the file belongs: the load neither blocks nor reads it, and the save moves it aside as
// it is before writing a regular file.
TEST_F(ControlBindingsFileTest, AFIFOInPlaceOfTheFileIsRefusedWithoutBlockingAndKeptAside) {
    std::string const kept = path + NControlConfig::kRefusedBindingsSuffix;
    // Opening a FIFO for reading normally waits until a writer opens it, and none ever does here,
    // so a load that opened it plainly would hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    config->LoadBindings(path.c_str());
    ExpectDefaults();
    ASSERT_TRUE(config->SaveBindings(path.c_str()));
    struct stat info;
    // Looks at the entry itself without opening it; reading the kept FIFO to compare it would
    // block.
    ASSERT_EQ(lstat(kept.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    std::vector<uint8_t> const saved = ReadFile();
    NControlBindingsFile file;
    EXPECT_TRUE(file.Parse(saved.data(), saved.size(), nullptr));
}

// A device name as long as the bound goes through whole; one longer is no device's and is not written.
TEST_F(ControlBindingsFileTest, DeviceNamesUpToTheBoundRoundTripAndLongerOnesAreNotWritten) {
    int const bound = NControlBindingsFile::kMaxDeviceNameLength;
    std::string const longest(static_cast<size_t>(bound), 'n');
    std::string const tooLong(200000, 'x');
    // One name exactly at the bound and one far beyond it, on separate devices, so that leaving
    // out the second can be told from losing both.
    NInputTranslator::GetInstance()->SetDeviceName(NDeviceIdentifier(1, 2), longest.c_str());
    NInputTranslator::GetInstance()->SetDeviceName(NDeviceIdentifier(3, 4), tooLong.c_str());
    ASSERT_TRUE(config->SaveBindings(path.c_str()));
    EXPECT_LT(ReadFile().size(), 2000u) << "the name too long is not written";
    // Only the translator is dropped, so the devices found after the load must have come from the
    // file.
    NInputTranslator::DestroyInstance();
    config->LoadBindings(path.c_str());
    auto const* const device = NInputTranslator::GetInstance()->devices.find(NDeviceIdentifier(1, 2));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->value.name.length, bound);
    // The device is missing altogether and not merely nameless: it is left out along with its
    // name.
    EXPECT_EQ(NInputTranslator::GetInstance()->devices.find(NDeviceIdentifier(3, 4)), nullptr);
}

TEST_F(ControlBindingsFileTest, SavingToAnUnwritablePlaceFailsWithoutAFile) {
    std::string const bad = folder + "/no/such/folder/ControlBindings.bnd";
    // The missing folders are not created for the save, and a null path is answered with false as
    // well.
    EXPECT_FALSE(config->SaveBindings(bad.c_str()));
    EXPECT_FALSE(config->SaveBindings(nullptr));
    FILE* f = std::fopen(bad.c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f != nullptr) std::fclose(f);
}

// What a file holds that no control can use is left out with a warning, and the rest of the file is taken:
// a binding whose speed is not a number leaves its control on the defaults (never written back), a device
// translation with one is dropped, and a group or control name too long to be one is skipped.
TEST_F(ControlBindingsFileTest, UnusableSpeedsAndOverlongNamesAreWarnedOfAndLeftOut) {
    float const nan = std::nanf("");
    float const inf = HUGE_VALF;
    std::string const longName(10000, 'g');
    struct Case {
        char const* what;
        std::vector<uint8_t> file;
        char const* warning;
    };
    // In each row Enter comes after the unusable part, so it is only found if the reader steps
    // over exactly the right number of bytes. The NaN row also gives Jump a good key J, which must
    // not survive: the control falls back as a whole. The overlong names are warned of by their
    // beginning and their length without the terminator, 10000 for a stored 10001.
    Case const cases[] = {
        {"a NaN speed",
         FileImage().Header(5).Word(0).Word(1).Name("Gameplay").Word(2).Name("Jump").Word(2).Button(1, SDL_SCANCODE_J).Axis(0, nan).Name("Enter").Word(1)
             .Button(1, SDL_SCANCODE_E).bytes,
         "control \"Jump\" of group \"Gameplay\" has an axis speed that is not a number; it keeps its default bindings"},
        {"an infinite speed",
         FileImage().Header(5).Word(0).Word(1).Name("Gameplay").Word(2).Name("Jump").Word(1).Axis(1, -inf).Name("Enter").Word(1)
             .Button(1, SDL_SCANCODE_E).bytes,
         "control \"Jump\" of group \"Gameplay\" has an axis speed that is not a number"},
        {"a NaN in a device translation",
         FileImage().Header(5).Word(1).Word(0x045e028e).Word(3).Raw("Pad", 3).Word(1).Axis(0, nan).Button(4, 0)
             .Word(1).Name("Gameplay").Word(1).Name("Enter").Word(1).Button(1, SDL_SCANCODE_E).bytes,
         "a translation of device \"Pad\" has an axis speed that is not a number; it is left out"},
        {"a group name of 10,000 characters",
         FileImage().Header(5).Word(0).Word(2).Name(longName.c_str()).Word(1).Name("Jump").Word(1).Button(1, SDL_SCANCODE_Q)
             .Name("Gameplay").Word(1).Name("Enter").Word(1).Button(1, SDL_SCANCODE_E).bytes,
         "the group name \"gggggggggggggggggggggggggggggggggggggggg...\" (10000 bytes) is too long to be one; the group is skipped"},
        {"a device name of 200,000 bytes",
         FileImage().Header(5).Word(2).Word(0x045e028e).Word(200000).Raw(std::string(200000, 'd').c_str(), 200000).Word(1).Button(1, SDL_SCANCODE_Q)
             .Button(1, SDL_SCANCODE_W).Word(0x046d0001).Word(3).Raw("Pad", 3).Word(0)
             .Word(1).Name("Gameplay").Word(1).Name("Enter").Word(1).Button(1, SDL_SCANCODE_E).bytes,
         "the device name \"dddddddddddddddddddddddddddddddddddddddd...\" (200000 bytes) is too long to be one; the device and its translations are skipped"},
        {"a control name of 10,000 characters",
         FileImage().Header(5).Word(0).Word(1).Name("Gameplay").Word(2).Name(longName.c_str()).Word(1).Button(1, SDL_SCANCODE_Q)
             .Name("Enter").Word(1).Button(1, SDL_SCANCODE_E).bytes,
         "is too long to be one; the control is skipped"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        WriteFile(c.file);
        testing::internal::CaptureStderr();
        config->LoadBindings(path.c_str());
        std::string const warned = testing::internal::GetCapturedStderr();
        // The expected text may be just a part of the warning, so some rows leave out its start or
        // end.
        EXPECT_NE(warned.find(c.warning), std::string::npos) << warned;
        EXPECT_NE(warned.find(path), std::string::npos) << "the warning names the file: " << warned;
        // The rest of the file is taken; the control with the unusable binding keeps its defaults.
        ASSERT_EQ(Bindings("Gameplay", "Enter").count, 1u);
        EXPECT_EQ(Bindings("Gameplay", "Enter")[0].index, SDL_SCANCODE_E);
        // Holds in each row for its own reason: Jump's own list was unusable, the file did not
        // name it, or the Jump it named sat in the skipped group and its Q must not land here.
        ASSERT_EQ(Bindings("Gameplay", "Jump").count, 1u);
        EXPECT_EQ(Bindings("Gameplay", "Jump")[0].index, SDL_SCANCODE_SPACE);
        // The Pad devices themselves may remain. In one row the only translation had the NaN and
        // is dropped, in another it belonged to the skipped device and must not slip over to Pad.
        for (NUtilMap<NTranslatedDevice, NDeviceIdentifier>::Iter it(NInputTranslator::GetInstance()->devices); it.valid(); it.next()) {
            EXPECT_EQ(it.node->value.translations.count, 0u);
        }

        // What is written back holds only numbers and the game's own names.
        ASSERT_TRUE(config->SaveBindings(path.c_str()));
        std::vector<uint8_t> const saved = ReadFile();
        NControlBindingsFile file;
        // Reading the saved file back with no warnings shows that the unusable parts were left out
        // of the save and do not come up again in the next run.
        ASSERT_TRUE(file.Parse(saved.data(), saved.size(), nullptr));
        EXPECT_EQ(file.warnings.count, 0u);
        EXPECT_LT(saved.size(), 4096u) << "nothing of a name too long is carried along";
        // The longest proper name in these rows is "Gameplay" with 8 characters, so anything
        // longer would be a remnant of an overlong name.
        for (uint32_t d = 0; d < file.devices.count; ++d) EXPECT_LE(file.devices[d].name.length, 8);
        for (uint32_t g = 0; g < file.groups.count; ++g) {
            EXPECT_LE(file.groups[g].name.length, 8);
            for (uint32_t k = 0; k < file.groups[g].controls.count; ++k) {
                for (uint32_t b = 0; b < file.groups[g].controls[k].bindings.count; ++b) {
                    NDefinedInput const& binding = file.groups[g].controls[k].bindings[b];
                    // Only an axis carries a speed; a button has an index in that place, so its
                    // speed says nothing about the file.
                    if (binding.kind == NDefinedInput::kKindAxis) {
                        EXPECT_TRUE(std::isfinite(binding.speed));
                    }
                }
            }
        }
    }
}

}  // namespace
