// SPDX-License-Identifier: GPL-3.0-or-later
// The object interface over a fake bus: entries, their properties, the
// array shapes ReadFile takes, reference counts, class objects and the
// registration file; and the single-instance lock.
#include <gtest/gtest.h>

#include "devstore/core/instance_lock.h"
#include "devstore/core/objects.h"
#include "devstore/core/registration.h"
#include "platform/ini_file.h"
#include "tests/support/fake_bus.h"
#include "tests/support/fake_flash.h"
#include "tests/support/temp_dir.h"

namespace lc::devstore::test {
namespace {

// Drives the store object and its directory entries inside one process over a fake bus, with
// message boxes and waiting stubbed out so that nothing blocks. The fixture puts two files into a
// built flash, creates a library in a temporary folder, gets a factory and a store from it and
// connects to port 1. Teardown gives both references back and expects the library to be
// unloadable, so a leaked reference fails the test that caused it. The tests without the fixture
// check text conversion, the class entries in an ini file and the exclusive lock.
class QuietUi : public ConsoleUi {
public:
    void messageBox(const std::string&, const std::string&) override {}
    void sleepMs(int) override {}
};

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        flash.addFile("erhuedsp.kor", patternBytes(576, 1));
        // The extra `false` gives this file a CRC that does not count as valid; the entry test
        // expects get_CRCValid to return 0 for it.
        flash.addFile("ABCDEFGHIJKL", patternBytes(3000, 2), false);
        bus.ports[1] = {handheld(7, flash)};
        library = std::make_unique<Library>(bus, ui, LibraryPlaces{temp.path(), temp.path(), temp.path()});
        ASSERT_EQ(getClassObject(*library, &CLSID_FlashDevstore, &IID_IClassFactory,
                                 reinterpret_cast<void**>(&factory)),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IFlashDevstore, reinterpret_cast<void**>(&store)), S_OK);
        std::uint8_t port = 1;
        VARIANT_BOOL rc = 0;
        ASSERT_EQ(store->SerialPort(&port, &rc), S_OK);
        ASSERT_EQ(rc, VARIANT_TRUE);
    }
    void TearDown() override {
        // A test that releases the store or factory itself must set the pointer to null, or it
        // would be released a second time here.
        if (store) store->Release();
        if (factory) factory->Release();
        EXPECT_TRUE(library->canUnload());
    }

    // The caller owns the returned reference and must release it. A failure is only recorded, not
    // fatal, and the result may then be null, so check it before use.
    IFlashDirectoryEntry* entry(std::int16_t index) {
        IFlashDirectoryEntry* e = nullptr;
        EXPECT_EQ(store->GetEntry(index, &e), S_OK);
        return e;
    }

    lc::test::TempDir temp;
    FlashBuilder flash;
    FakeBus bus;
    QuietUi ui;
    // Declared after the folder, bus and ui it was built with. Members are destroyed in reverse
    // order, so the library goes before the things it was given.
    std::unique_ptr<Library> library;
    IClassFactory* factory = nullptr;
    IFlashDevstore* store = nullptr;
};

TEST_F(ObjectsTest, EntriesCarryTheirRecords) {
    VARIANT_BOOL rc = 0;
    ASSERT_EQ(store->Refresh(&rc), S_OK);
    EXPECT_EQ(rc, 1);
    std::int16_t files = 0;
    ASSERT_EQ(store->GetNumberOfFiles(&files), S_OK);
    EXPECT_EQ(files, 132);

    // Entries follow the order of addFile, so index 1 is the second file added.
    IFlashDirectoryEntry* e = entry(1);
    ASSERT_NE(e, nullptr);
    BStr name;
    // `valid` starts at -1 because the expected value is 0; a getter that wrote nothing would
    // otherwise pass.
    std::int32_t size = 0, valid = -1, address = 0;
    std::int16_t crc = 0;
    e->get_FileName(&name);
    e->get_FileSize(&size);
    e->get_CRCValid(&valid);
    e->get_Address(&address);
    e->get_CRC(&crc);
    EXPECT_EQ(name.toUtf8(), "ABCDEFGHIJKL");
    EXPECT_EQ(size, 3000);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(address, std::int32_t(flash.record(1).address));
    EXPECT_EQ(std::uint16_t(crc), flash.record(1).crc);
    EXPECT_FALSE(library->canUnload());
    // 0 means that the caller held the only reference; the store keeps none of its own to an entry
    // it has handed out.
    EXPECT_EQ(e->Release(), 0u);

    // Any non-null value will do, since the pointer is never followed; it shows that the failing
    // call sets it to null.
    IFlashDirectoryEntry* none = reinterpret_cast<IFlashDirectoryEntry*>(this);
    EXPECT_EQ(store->GetEntry(-1, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);
    // 132 is the first index past the end, the last valid one being 131.
    EXPECT_EQ(store->GetEntry(132, &none), S_FALSE);
    EXPECT_EQ(store->GetEntry(0, nullptr), E_POINTER);
}

TEST_F(ObjectsTest, EntryPropertiesRoundTrip) {
    IFlashDirectoryEntry* e = nullptr;
    IClassFactory* entries = nullptr;
    // An entry can also be created on its own through its class, without a store or a connected
    // handheld.
    ASSERT_EQ(getClassObject(*library, &CLSID_FlashDirectoryEntry, &IID_IClassFactory,
                             reinterpret_cast<void**>(&entries)),
              S_OK);
    ASSERT_EQ(entries->CreateInstance(nullptr, IID_IFlashDirectoryEntry, reinterpret_cast<void**>(&e)), S_OK);
    entries->Release();

    std::int32_t value = -1;
    e->put_CRCValid(0);
    e->put_CRCValid(1);
    e->get_CRCValid(&value);
    EXPECT_EQ(value, 1);
    e->put_CRCValid(0);
    // 2636 and 5272 = 2 * 2636 sit among sizes that are no multiple of 2636, so a rounding error
    // at an exact multiple would show up as well as one in between.
    for (const std::int32_t size : {0, 576, 2636, 3000, 5272, 1000000}) {
        e->put_FileSize(size);
        e->get_FileSize(&value);
        EXPECT_EQ(value, size);
    }
    e->get_CRCValid(&value);
    EXPECT_EQ(value, 0);  // writing the size keeps the CRC bit
    // Any value other than 0 is stored as a single set bit, so 7 reads back as 1.
    e->put_CRCValid(7);
    e->get_CRCValid(&value);
    EXPECT_EQ(value, 1);

    BStr name;
    // A name keeps at most twelve characters; the 21 given here are cut without an error.
    e->put_FileName(BStr::fromUtf8("averylongfilename.kor"));
    e->get_FileName(&name);
    EXPECT_EQ(name.toUtf8(), "averylongfil");
    std::int16_t crc = 0;
    // The property is a signed 16-bit number, so 0x8189 travels as -32375. It is cast back to
    // unsigned before comparing.
    e->put_CRC(std::int16_t(0x8189));
    e->get_CRC(&crc);
    EXPECT_EQ(std::uint16_t(crc), 0x8189);
    EXPECT_EQ(e->get_CRC(nullptr), E_POINTER);
    e->Release();
}

TEST_F(ObjectsTest, ReadFileTakesOnlyOneDimensionalByteArrays) {
    VARIANT_BOOL rc = 0;
    BStr name = BStr::fromUtf8("erhuedsp.kor");
    ASSERT_EQ(store->OpenFile(name, &rc), S_OK);
    ASSERT_EQ(rc, 1);

    ByteArray twoDims({{576, 0}, {2, 0}});
    ByteArray bytes({{577, 0}});
    struct Case {
        const char* what;
        Variant buffer;
    };
    // Most rows miss the accepted shape in a single point. The rows with shorts and without
    // VT_ARRAY even carry the valid byte array, so the type tag alone must get them refused.
    const Case wrong[] = {
        {"empty", Variant{}},
        {"number", Variant{VT_I4, 576, nullptr}},
        {"array without data", Variant{VT_ARRAY | VT_UI1, 0, nullptr}},
        {"array of shorts", Variant{VT_ARRAY | VT_I2, 0, &bytes}},
        {"bytes not in an array", Variant{VT_UI1, 0, &bytes}},
        {"two dimensions", Variant{VT_ARRAY | VT_UI1, 0, &twoDims}},
    };
    for (const Case& c : wrong) {
        // The odd start value shows that a refused buffer leaves the result alone. The file also
        // stays open and unread, as the full read after the loop needs.
        std::int32_t result = 12345;
        EXPECT_EQ(store->ReadFile(c.buffer, &result), S_FALSE) << c.what;
        EXPECT_EQ(result, 12345) << c.what;
    }
    // An array dimensioned 0..576 takes the 576 bytes of the file.
    std::int32_t result = 0;
    ASSERT_EQ(store->ReadFile(Variant{VT_ARRAY | VT_UI1, 0, &bytes}, &result), S_OK);
    EXPECT_EQ(result, 576);
    const auto expected = patternBytes(576, 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.data()));

    // No elements at all reads nothing.
    ByteArray empty({{0, 5}});
    ASSERT_EQ(store->OpenFile(name, &rc), S_OK);
    ASSERT_EQ(store->ReadFile(Variant{VT_ARRAY | VT_UI1, 0, &empty}, &result), S_OK);
    // The result still held 576 from the read before, so 0 proves that it was written.
    EXPECT_EQ(result, 0);
}

TEST_F(ObjectsTest, OpenFileWithAnEmptyNameLeavesTheResult) {
    // 77 is neither true nor false, so it shows that an empty name does not touch the result at
    // all.
    VARIANT_BOOL rc = 77;
    EXPECT_EQ(store->OpenFile(BStr(), &rc), S_OK);
    EXPECT_EQ(rc, 77);
    // A name that is not found still returns S_OK; the failure is told only through rc. Callers
    // have to look at both.
    EXPECT_EQ(store->OpenFile(BStr::fromUtf8("ERHUEDSP.KOR"), &rc), S_OK);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(store->CloseFile(&rc), S_OK);
    EXPECT_EQ(rc, 0);
}

TEST_F(ObjectsTest, BusMethodsAnswerWithAutomationBooleans) {
    VARIANT_BOOL rc = 0;
    EXPECT_EQ(store->OpenDRVBus(&rc), S_OK);
    EXPECT_EQ(rc, VARIANT_TRUE);
    EXPECT_EQ(store->CloseDRVBus(&rc), S_OK);
    EXPECT_EQ(rc, VARIANT_TRUE);
    // The bus is already closed, which is reported as VARIANT_FALSE and not as a failed call.
    EXPECT_EQ(store->CloseDRVBus(&rc), S_OK);
    EXPECT_EQ(rc, VARIANT_FALSE);
    EXPECT_EQ(store->SetGUIText(TXT_CANCEL, BStr::fromUtf8("Abbrechen")), S_OK);
    EXPECT_EQ(library->cancelText(), "Abbrechen");
}

TEST_F(ObjectsTest, InterfacesAndClassObjects) {
    IUnknown* unknown = nullptr;
    EXPECT_EQ(store->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    IDevstoreHost* host = nullptr;
    EXPECT_EQ(store->QueryInterface(IID_IDevstoreHost, reinterpret_cast<void**>(&host)), S_OK);
    void* other = this;
    EXPECT_EQ(store->QueryInterface(IID_IFlashDirectoryEntry, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The interfaces share one count: the store's reference plus two successful queries make 3, so
    // the releases return 2 and then 1. Had the refused query above added a reference, both
    // numbers would be one higher.
    EXPECT_EQ(host->Release(), 2u);
    EXPECT_EQ(unknown->Release(), 1u);

    void* object = this;
    const Guid unknownClass = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(getClassObject(*library, &unknownClass, &IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // The store merely serves as a non-null outer object here; any such object is refused.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(store), IID_IFlashDevstore, &object),
              CLASS_E_NOAGGREGATION);
    // The lock alone must keep the library loaded once the store and factory are gone. With the
    // factory released, the lock can only be taken back through the library, and without that the
    // check in TearDown would fail.
    factory->LockServer(true);
    store->Release();
    store = nullptr;
    factory->Release();
    factory = nullptr;
    EXPECT_FALSE(library->canUnload());
    library->lockServer(false);
}

TEST(BStrTest, ConvertsBetweenUtf8AndUtf16) {
    // Covers no text, plain ASCII, a character of two bytes and one of four bytes.
    for (const std::string text : {"", "erhuedsp.kor", "Grüner Kanal", "\xF0\x9F\x94\x8A"}) {
        EXPECT_EQ(BStr::fromUtf8(text).toUtf8(), text);
    }
    // Four bytes in UTF-8 become two UTF-16 units, a surrogate pair; length counts units, not
    // characters.
    EXPECT_EQ(BStr::fromUtf8("\xF0\x9F\x94\x8A").length(), 2u);
    // The incomplete sequence turns into the replacement character U+FFFD, and the text before it
    // is kept.
    EXPECT_EQ(BStr::fromUtf8("a\xC3").toUtf8(), "a\xEF\xBF\xBD");  // a cut sequence
}

TEST(RegistrationTest, WritesAndRemovesTheClassEntries) {
    lc::test::TempDir temp;
    const auto file = temp / "classes.ini";
    // An entry of another class is there first, to show that registering and unregistering leave
    // it in place.
    lc::test::writeAll(file, "[HKEY_CLASSES_ROOT\\Other.Class]\n@=kept\n");
    ASSERT_TRUE(registerServer(file, "/opt/leakcorr/libDevstore.so"));
    IniFile ini;
    ASSERT_TRUE(ini.load(file));
    const std::string clsid = "HKEY_CLASSES_ROOT\\CLSID\\{1E5DD2C5-0E75-4D46-B1EC-0210B73DCDC8}";
    // The versioned name leads to the class id, and the name without a version points to the
    // versioned one through CurVer.
    EXPECT_EQ(ini.value("HKEY_CLASSES_ROOT\\Devstore.FlashDevstore.1\\CLSID", "@", ""),
              "{1E5DD2C5-0E75-4D46-B1EC-0210B73DCDC8}");
    EXPECT_EQ(ini.value("HKEY_CLASSES_ROOT\\Devstore.FlashDevstore\\CurVer", "@", ""), "Devstore.FlashDevstore.1");
    EXPECT_EQ(ini.value(clsid, "@", ""), "FlashDevstore Class");
    EXPECT_EQ(ini.value(clsid + "\\InprocServer32", "@", ""), "/opt/leakcorr/libDevstore.so");
    EXPECT_EQ(ini.value(clsid + "\\InprocServer32", "ThreadingModel", ""), "Apartment");
    EXPECT_EQ(ini.value(clsid + "\\TypeLib", "@", ""), "{2DB8DF20-A5E2-462E-8B26-55E2BBD56762}");
    EXPECT_EQ(ini.value("HKEY_CLASSES_ROOT\\CLSID\\{C9ED78C6-DA9B-48B2-B064-ECC6253F31A1}\\ProgID", "@", ""),
              "Devstore.FlashDirectoryEntry.1");
    // This key has no value to compare, so only its section is checked.
    EXPECT_TRUE(ini.hasSection(clsid + "\\Programmable"));

    ASSERT_TRUE(unregisterServer(file));
    // Loading into the same object must replace what it held, or the sections read before would
    // still be found.
    ASSERT_TRUE(ini.load(file));
    EXPECT_FALSE(ini.hasSection(clsid));
    EXPECT_FALSE(ini.hasSection("HKEY_CLASSES_ROOT\\Devstore.FlashDirectoryEntry"));
    EXPECT_EQ(ini.value("HKEY_CLASSES_ROOT\\Other.Class", "@", ""), "kept");
}

TEST(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    lc::test::TempDir temp;
    // Two lock objects exclude each other even within one process. They are declared after the
    // folder, so they are destroyed before it is.
    InstanceLock first, second;
    ASSERT_TRUE(first.acquire(temp / "Devstore.lock"));
    EXPECT_FALSE(second.acquire(temp / "Devstore.lock"));
    first.release();
    // A refused acquire leaves the object usable, and it succeeds once the first holder has let
    // go.
    EXPECT_TRUE(second.acquire(temp / "Devstore.lock"));
}

}  // namespace
}  // namespace lc::devstore::test
