// The binary ".ndd" form, checked against bytes assembled here from the format's description
// (header ".ndd", u16 1, u16 2; node: u32 name length, name, u32 key count, u32 child count, keys as
// length-prefixed name and value, then the children), not against the engine's own writer.

#include "NDefFileNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "NCore.h"
#include "NLogger.h"
#include "support/TestFiles.h"

namespace {

typedef std::vector<uint8_t> Bytes;

void U32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void U16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Str(Bytes& out, std::string const& s) {
    U32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

void Header(Bytes& out, char const* magic = ".ndd", uint16_t major = 1, uint16_t minor = 2) {
    out.insert(out.end(), magic, magic + 4);
    U16(out, major);
    U16(out, minor);
}

// Node header: name, key count, child count. The caller appends keys and children.
void NodeHead(Bytes& out, std::string const& name, uint32_t keys, uint32_t children) {
    Str(out, name);
    U32(out, keys);
    U32(out, children);
}

void Key(Bytes& out, std::string const& name, std::string const& value) {
    Str(out, name);
    Str(out, value);
}

// A small file: Root { key Title="Quenor"; Item{n=1}, Other{}, Item{n=2, Sub{deep=yes}} }.
Bytes SampleFile() {
    Bytes b;
    Header(b);
    NodeHead(b, "Root", 1, 3);
    Key(b, "Title", "Quenor");
    NodeHead(b, "Item", 1, 0);
    Key(b, "n", "1");
    NodeHead(b, "Other", 0, 0);
    NodeHead(b, "Item", 1, 1);
    Key(b, "n", "2");
    NodeHead(b, "Sub", 1, 0);
    Key(b, "deep", "yes");
    return b;
}

void ExpectSampleTree(NDefFileNode const& root) {
    EXPECT_EQ(root.dummy, 0);
    EXPECT_EQ(root.name, NHashedString("root"));
    EXPECT_TRUE(root.GetKeyValue(NHashedString("title")) == "Quenor");
    ASSERT_EQ(root.children.count, 3u);
    EXPECT_EQ(root.children[0].name, NHashedString("Item"));
    EXPECT_TRUE(root.children[0].GetKeyValue(NHashedString("n")) == "1");
    EXPECT_EQ(root.children[1].name, NHashedString("Other"));
    EXPECT_EQ(root.children[1].keys.count, 0u);
    EXPECT_TRUE(root.children[2].GetKeyValue(NHashedString("n")) == "2");
    EXPECT_TRUE(root.children[2].GetChildByName(NHashedString("sub"))->GetKeyValue(NHashedString("DEEP")) == "yes");
}

}  // namespace

TEST(NDefFileNDD, HandAssembledFileLoadsAsTheSameTree) {
    Bytes const file = SampleFile();
    NDefFile root;
    ASSERT_TRUE(root.LoadNDDFromMemory(file.data(), file.size()));
    ExpectSampleTree(root);
}

TEST(NDefFileNDD, WriterProducesTheDescribedBytes) {
    NDefFileNode node;
    node.name = NHashedString("Root");
    node.SetKeyValueText(NHashedString("A"), "1");
    node.SetKeyValueText(NHashedString("B"), "");
    // Names are written as the text first registered for them in this run, whatever its case.
    std::string const root = NHashedString("Root").GetString();
    std::string const a = NHashedString("A").GetString();
    std::string const b = NHashedString("B").GetString();
    Bytes expected;
    NodeHead(expected, root, 2, 0);
    bool const aFirst = NHashedString("A") < NHashedString("B");
    Key(expected, aFirst ? a : b, aFirst ? "1" : "");
    Key(expected, aFirst ? b : a, aFirst ? "" : "1");
    Bytes written;
    NDefFileNode::WriteNDDToBuffer(written, node);
    EXPECT_EQ(written, expected);

    // A whole file is the header followed by the root; written and read back it is the same tree.
    NDefFile sample;
    Bytes const file = SampleFile();
    ASSERT_TRUE(sample.LoadNDDFromMemory(file.data(), file.size()));
    Bytes again;
    sample.WriteNDDToBuffer(again);
    ASSERT_GE(again.size(), 8u);
    EXPECT_EQ(Bytes(again.begin(), again.begin() + 8), Bytes(file.begin(), file.begin() + 8));
    NDefFile back;
    ASSERT_TRUE(back.LoadNDDFromMemory(again.data(), again.size()));
    ExpectSampleTree(back);
}

TEST(NDefFileNDD, HeaderIsNeverTested) {
    Bytes reference = SampleFile();
    Bytes versions;
    Header(versions, ".ndd", 7, 9);
    versions.insert(versions.end(), reference.begin() + 8, reference.end());
    Bytes magic;
    Header(magic, "XYZW");
    magic.insert(magic.end(), reference.begin() + 8, reference.end());
    for (Bytes const* file : {&versions, &magic}) {
        NDefFile root;
        ASSERT_TRUE(root.LoadNDDFromMemory(file->data(), file->size()));
        ExpectSampleTree(root);
    }
}

TEST(NDefFileNDD, NamesDifferingInCaseAreOneName) {
    Bytes b;
    Header(b);
    NodeHead(b, "CaseRoot", 2, 1);
    Key(b, "Speed", "1");
    Key(b, "SPEED", "2");  // the same key: the last value stays
    NodeHead(b, "PLAYER", 0, 0);
    NDefFile root;
    ASSERT_TRUE(root.LoadNDDFromMemory(b.data(), b.size()));
    EXPECT_EQ(root.keys.count, 1u);
    EXPECT_TRUE(root.GetKeyValue(NHashedString("speed")) == "2");
    EXPECT_EQ(root.GetChildByName(NHashedString("Player"))->dummy, 0);
}

TEST(NDefFileNDD, LongStringsAndValuesEndingAtAZeroByte) {
    std::string const longValue(5000, 'v');
    Bytes b;
    Header(b);
    NodeHead(b, "Long", 2, 0);
    Key(b, "long", longValue);
    Key(b, "zero", std::string("ab\0cd", 5));
    NDefFile root;
    ASSERT_TRUE(root.LoadNDDFromMemory(b.data(), b.size()));
    EXPECT_TRUE(root.GetKeyValue(NHashedString("long")) == longValue.c_str());
    EXPECT_TRUE(root.GetKeyValue(NHashedString("zero")) == "ab");
}

TEST(NDefFileNDD, EveryTruncationIsRefusedAsAWhole) {
    Bytes const file = SampleFile();
    for (size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes const part(file.begin(), file.begin() + static_cast<long>(cut));
        NDefFile root;
        root.name = NHashedString("Kept");
        root.SetKeyValueText(NHashedString("old"), "value");
        EXPECT_FALSE(root.LoadNDDFromMemory(part.empty() ? nullptr : part.data(), part.size()));
        EXPECT_EQ(root.keys.count, 0u);
        EXPECT_EQ(root.children.count, 0u);
        EXPECT_EQ(root.name, NHashedString("Kept"));
    }
    // Bytes after the root node are not part of the tree.
    Bytes longer = file;
    longer.push_back(0xFF);
    NDefFile root;
    EXPECT_TRUE(root.LoadNDDFromMemory(longer.data(), longer.size()));
}

TEST(NDefFileNDD, DamagedLengthsAndCountsAreRefusedBeforeAllocating) {
    struct Case {
        char const* what;
        uint32_t nameLength;
        uint32_t keys;
        uint32_t children;
    } const cases[] = {
        {"name longer than the file", 0xFFFFFFFFu, 0, 0},
        {"key count beyond the bytes", 4, 0x7FFFFFFFu, 0},
        {"child count beyond the bytes", 4, 0, 0x7FFFFFFFu},
        {"count of 2^31", 4, 0x80000000u, 0},
        {"both counts overflowing together", 4, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b;
        Header(b);
        U32(b, c.nameLength);
        b.insert(b.end(), {'N', 'o', 'd', 'e'});
        U32(b, c.keys);
        U32(b, c.children);
        for (int i = 0; i < 8; ++i) U32(b, 0);  // a little of what could be keys or children
        NDefFile root;
        EXPECT_FALSE(root.LoadNDDFromMemory(b.data(), b.size()));
        EXPECT_EQ(root.children.count, 0u);
    }
    // A value length that runs past the end, deep inside the tree.
    Bytes b;
    Header(b);
    NodeHead(b, "Root", 0, 1);
    NodeHead(b, "Child", 1, 0);
    Str(b, "k");
    U32(b, 1000);
    b.insert(b.end(), {'s', 'h', 'o', 'r', 't'});
    NDefFile root;
    EXPECT_FALSE(root.LoadNDDFromMemory(b.data(), b.size()));
}

TEST(NDefFileNDD, NestingBeyondTheLimitIsRefused) {
    auto chain = [](int depth) {
        Bytes b;
        Header(b);
        for (int i = 0; i < depth; ++i) NodeHead(b, "N", 0, i + 1 < depth ? 1 : 0);
        return b;
    };
    Bytes const deepest = chain(NDefFileNode::kMaxNodeDepth);
    NDefFile root;
    EXPECT_TRUE(root.LoadNDDFromMemory(deepest.data(), deepest.size()));
    Bytes const tooDeep = chain(NDefFileNode::kMaxNodeDepth + 1);
    EXPECT_FALSE(root.LoadNDDFromMemory(tooDeep.data(), tooDeep.size()));
    EXPECT_EQ(root.children.count, 0u);
}

TEST(NDefFileNDD, EmbeddedNodesReadAndWriteAtTheStreamPosition) {
    FILE* const file = tmpfile();
    ASSERT_NE(file, nullptr);
    fputs("before", file);
    NDefFile sample;
    Bytes const bytes = SampleFile();
    ASSERT_TRUE(sample.LoadNDDFromMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(NDefFileNode::WriteNDD(file, sample));
    fputs("after", file);

    fseek(file, 6, SEEK_SET);
    NDefFileNode node;
    ASSERT_TRUE(NDefFileNode::ReadNDD(file, node));
    ExpectSampleTree(node);
    char tail[6] = {};
    ASSERT_EQ(fread(tail, 1, 5, file), 5u);
    EXPECT_STREQ(tail, "after");

    // Reading from a position where the bytes left cannot hold the node refuses it and leaves the target alone.
    fseek(file, -20, SEEK_END);
    EXPECT_FALSE(NDefFileNode::ReadNDD(file, node));
    ExpectSampleTree(node);
    fclose(file);

    size_t used = 0;
    NDefFileNode fromBuffer;
    ASSERT_TRUE(NDefFileNode::ReadNDDFromBuffer(bytes.data() + 8, bytes.size() - 8, fromBuffer, &used));
    EXPECT_EQ(used, bytes.size() - 8);
}

TEST(NDefFileNDD, SaveAndLoadThroughFiles) {
    TempFolder const temp("vork_ndd");
    ASSERT_TRUE(temp.IsValid());
    std::string const path = temp.Join("sample.ndd");
    NDefFile sample;
    Bytes const bytes = SampleFile();
    ASSERT_TRUE(sample.LoadNDDFromMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(sample.SaveNDD(path.c_str()));
    FILE* const file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    Bytes onDisk(bytes.size() + 1);
    EXPECT_EQ(fread(onDisk.data(), 1, onDisk.size(), file), bytes.size());
    fclose(file);
    onDisk.resize(bytes.size());
    NDefFile back;
    ASSERT_TRUE(back.LoadNDDFromMemory(onDisk.data(), onDisk.size()));
    ExpectSampleTree(back);
    EXPECT_FALSE(sample.SaveNDD(temp.Join("no/folder/x.ndd").c_str()));
}

namespace {

class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

}  // namespace

TEST(NDefFileNDD, ARefusedFileLeavesALogLine) {
    ScopedUserDir const userDir("vork_nddlog");
    ASSERT_TRUE(userDir.IsValid());
    NCore* const previous = NCore::PeekInstance();
    LoggingCore core;
    NCore::SetInstance(&core);
    NLogger::DestroyInstance();

    Bytes b;
    Header(b);
    NodeHead(b, "Root", 0, 0x40000000u);
    NDefFile root;
    EXPECT_FALSE(root.LoadNDDFromMemory(b.data(), b.size(), "Broken.ndd"));

    NString const logPath = NLogger::GetInstance()->GetLogFilePath();
    NLogger::DestroyInstance();
    NCore::SetInstance(previous);
    FILE* const log = fopen(logPath.text, "rb");
    ASSERT_NE(log, nullptr) << logPath.text;
    char line[512] = {};
    size_t const n = fread(line, 1, sizeof(line) - 1, log);
    fclose(log);
    EXPECT_GT(n, 0u);
    EXPECT_NE(std::string(line).find("Warning: Definition file \"Broken.ndd\" is damaged"), std::string::npos) << line;
}

// A key repeated within one node keeps its last value (with one entry), and a node of many children and
// many keys reads back in child order with every value, also after growing further by hand.
TEST(NDefFileNDD, RepeatedKeysKeepTheLastValueAndWideNodesReadInOrder) {
    Bytes b;
    Header(b);
    NodeHead(b, "Root", 3, 300);
    Key(b, "Mode", "first");
    Key(b, "Other", "x");
    Key(b, "MODE", "last");
    for (int i = 0; i < 300; ++i) {
        NodeHead(b, "Row", 2, 0);
        Key(b, "Index", std::to_string(i));
        Key(b, "Text", std::string(20 + i % 7, static_cast<char>('a' + i % 26)));
    }
    NDefFile root;
    ASSERT_TRUE(root.LoadNDDFromMemory(b.data(), b.size()));
    EXPECT_EQ(root.keys.count, 2u);
    EXPECT_STREQ(root.GetKeyValue(NHashedString("mode")).text, "last");
    ASSERT_EQ(root.children.count, 300u);
    EXPECT_EQ(root.children.allocLength, 512u);
    for (int i = 0; i < 300; ++i) {
        NDefFileNode const& row = root.children[static_cast<uint32_t>(i)];
        ASSERT_STREQ(row.GetKeyValue(NHashedString("Index")).text, std::to_string(i).c_str());
        ASSERT_EQ(std::string(row.GetKeyValue(NHashedString("Text")).text), std::string(20 + i % 7, static_cast<char>('a' + i % 26)));
    }
    // Growing past the capacity hands every subtree over to the new storage intact.
    for (int i = 300; i < 600; ++i) root.GetChildForOutput(NHashedString(("Extra" + std::to_string(i)).c_str())).SetKeyValueInt(NHashedString("Index"), i);
    EXPECT_EQ(root.children.allocLength, 1024u);
    EXPECT_STREQ(root.children[299].GetKeyValue(NHashedString("Index")).text, "299");
    EXPECT_STREQ(root.children[599].GetKeyValue(NHashedString("Index")).text, "599");
    std::vector<uint8_t> again;
    NDefFile(root).WriteNDDToBuffer(again);
    NDefFile reread;
    ASSERT_TRUE(reread.LoadNDDFromMemory(again.data(), again.size()));
    EXPECT_EQ(reread.children.count, 600u);
}

// A loaded file keeps its keys, value texts and children's storage in an arena it owns. Copies taken
// out of it must stay whole after it is gone, and every change made to a loaded tree must free cleanly;
// the sanitizers report any piece freed twice, through the wrong deallocator, or never.
namespace {

// Root{ Name="root"; Row*n { Text, Index, Extra; Cell{ v } } }, keys written in no particular order.
Bytes RowsFile(int rows) {
    Bytes b;
    Header(b);
    NodeHead(b, "Root", 1, static_cast<uint32_t>(rows));
    Key(b, "Name", "root");
    for (int i = 0; i < rows; ++i) {
        NodeHead(b, "Row", 3, 1);
        Key(b, "Text", "text of row " + std::to_string(i));
        Key(b, "Index", std::to_string(i));
        Key(b, "Extra", std::string(static_cast<size_t>(i % 5) * 9, 'x'));
        NodeHead(b, "Cell", 1, 0);
        Key(b, "v", std::to_string(i * 10));
    }
    return b;
}

void ExpectRow(NDefFileNode const& row, int i) {
    ASSERT_EQ(row.dummy, 0);
    EXPECT_EQ(std::string(row.GetKeyValue(NHashedString("Index")).text), std::to_string(i));
    EXPECT_EQ(std::string(row.GetKeyValue(NHashedString("Text")).text), "text of row " + std::to_string(i));
    EXPECT_EQ(row.GetKeyValue(NHashedString("Extra")).length, (i % 5) * 9);
    EXPECT_EQ(std::string(row.GetChildByName(NHashedString("Cell"))->GetKeyValue(NHashedString("v")).text), std::to_string(i * 10));
}

}  // namespace

TEST(NDefFileNDD, CopiesTakenOutOfALoadedFileOutliveIt) {
    Bytes const file = RowsFile(40);
    NDefFile* const loaded = new NDefFile();
    ASSERT_TRUE(loaded->LoadNDDFromMemory(file.data(), file.size()));
    NDefFileNode copied(loaded->children[3]);
    NDefFileNode assigned;
    assigned = loaded->children[4];
    NUtilVector<NDefFileNode> const some = loaded->GetAllChildrenByName(NHashedString("Row"));
    NDefFile wholeCopy(*loaded);
    NDefFile wholeAssigned;
    wholeAssigned = *loaded;
    NDefFile fromNode(loaded->children[5]);
    std::vector<NDefFile> files(2, *loaded);  // copied again by the standard container's growth
    files.push_back(*loaded);
    delete loaded;
    ExpectRow(copied, 3);
    ExpectRow(assigned, 4);
    ASSERT_EQ(some.count, 40u);
    ExpectRow(some[39], 39);
    ASSERT_EQ(wholeCopy.children.count, 40u);
    ExpectRow(wholeCopy.children[7], 7);
    ExpectRow(wholeAssigned.children[8], 8);
    ExpectRow(fromNode, 5);
    ExpectRow(files[2].children[9], 9);
    EXPECT_STREQ(files[0].GetKeyValue(NHashedString("Name")).text, "root");
}

TEST(NDefFileNDD, ALoadedTreeChangedInEveryWayFreesCleanly) {
    Bytes const file = RowsFile(30);
    NDefFile root;
    ASSERT_TRUE(root.LoadNDDFromMemory(file.data(), file.size()));
    NDefFileNode& row = root.children[2];
    row.SetKeyValueText(NHashedString("Text"), "rewritten");  // a loaded value replaced
    row.SetKeyValueInt(NHashedString("Added"), 7);            // a key added beside loaded ones
    row.keys.remove(NHashedString("Index"));                   // a loaded key removed
    EXPECT_STREQ(row.GetKeyValue(NHashedString("Text")).text, "rewritten");
    EXPECT_STREQ(row.GetKeyValue(NHashedString("Added")).text, "7");
    EXPECT_FALSE(row.keys.contains(NHashedString("Index")));
    EXPECT_EQ(row.keys.count, 3u);
    // A loaded value appended to becomes the string's own text.
    NString& extra = root.children[4].keys.find(NHashedString("Extra"))->value;
    extra += "!";
    EXPECT_EQ(extra.length, 37);
    EXPECT_EQ(extra.text[36], '!');
    // A loaded row overwritten by a copy of another, in place in the loaded storage.
    root.children[6] = root.children[7];
    ExpectRow(root.children[6], 7);
    // Children removed, added past the loaded storage, and the whole list grown and shrunk.
    root.children[1].RemoveChildrenWithName(NHashedString("Cell"));
    EXPECT_EQ(root.children[1].children.count, 0u);
    root.children[3].GetChildForOutput(NHashedString("Second")).SetKeyValueInt(NHashedString("n"), 1);
    EXPECT_EQ(root.children[3].children.count, 2u);
    ExpectRow(root.children[3], 3);
    for (int i = 0; i < 70; ++i) root.GetChildForOutput(NHashedString(("More" + std::to_string(i)).c_str())).SetKeyValueInt(NHashedString("n"), i);
    ExpectRow(root.children[29], 29);
    EXPECT_STREQ(root.children[99].GetKeyValue(NHashedString("n")).text, "69");
    EXPECT_EQ(root.RemoveChildrenWithName(NHashedString("Row")), 30);
    EXPECT_EQ(root.children.count, 70u);
    // Loaded again over itself, and once more from a tree of its own making.
    ASSERT_TRUE(root.LoadNDDFromMemory(file.data(), file.size()));
    ExpectRow(root.children[12], 12);
    Bytes again;
    root.WriteNDDToBuffer(again);
    ASSERT_TRUE(root.LoadNDDFromMemory(again.data(), again.size()));
    ExpectRow(root.children[29], 29);
    // Refused over a loaded tree: emptied, and loading again still works.
    Bytes cut(again.begin(), again.begin() + static_cast<long>(again.size() / 2));
    EXPECT_FALSE(root.LoadNDDFromMemory(cut.data(), cut.size()));
    EXPECT_EQ(root.children.count, 0u);
    ASSERT_TRUE(root.LoadNDDFromMemory(file.data(), file.size()));
    ExpectRow(root.children[0], 0);
}

// Keys read as the map's own would have them whatever their order in the file; values ending at a zero
// byte, holding inline-image escapes and UTF-8, and larger than the arena's blocks.
TEST(NDefFileNDD, KeysInAnyOrderAndValuesOfEveryShape) {
    std::string escape(1, static_cast<char>(kInlineImageMarker));
    escape += std::string(static_cast<size_t>(kInlineImagePayloadSize), '\0');  // a payload of zero bytes: not the end
    struct Value {
        char const* key;
        std::string bytes;
        int length;
        int characters;
    };
    std::vector<Value> const values = {
        {"Plain", "plain ascii text, longer than a word", 36, 36},
        {"Cut", std::string("cut\0here", 8), 3, 3},
        {"Escape", "a" + escape + "b", 15, 3},
        {"Utf8", "gr\xC3\xBC\xC3\x9F" "e", 7, 5},
        {"Huge", std::string(NBlockArena::kMaxBlockBytes + 100, 'h'), static_cast<int>(NBlockArena::kMaxBlockBytes + 100), static_cast<int>(NBlockArena::kMaxBlockBytes + 100)},
        {"Empty", "", 0, 0},
    };
    Bytes b;
    Header(b);
    NodeHead(b, "Shapes", static_cast<uint32_t>(values.size() + 2), 0);
    for (auto it = values.rbegin(); it != values.rend(); ++it) Key(b, it->key, it->bytes);
    Key(b, std::string("Zero\0Name", 9), "named up to the zero");  // the name ends at its zero byte too
    Key(b, "Plain", "repeated: the last value stays");
    NDefFile root;
    ASSERT_TRUE(root.LoadNDDFromMemory(b.data(), b.size()));
    EXPECT_EQ(root.keys.count, values.size() + 1);
    for (Value const& v : values) {
        SCOPED_TRACE(v.key);
        NString const& value = root.GetKeyValue(NHashedString(v.key));
        if (std::string(v.key) == "Plain") {
            EXPECT_STREQ(value.text, "repeated: the last value stays");
            continue;
        }
        EXPECT_EQ(value.length, v.length);
        EXPECT_EQ(value.charCount, v.characters);
        EXPECT_EQ(std::string(value.text, static_cast<size_t>(value.length)), v.bytes.substr(0, static_cast<size_t>(v.length)));
    }
    EXPECT_STREQ(root.GetKeyValue(NHashedString("zero")).text, "named up to the zero");
    // The map iterates in its key order, every node's recorded heights are its real ones, and it stays
    // a sound tree under further changes.
    NHashedString previous;
    bool first = true;
    for (NUtilMapIter<NString, NHashedString> it(root.keys); it.valid(); it.next()) {
        if (!first) EXPECT_TRUE(previous < it.node->key);
        previous = it.node->key;
        first = false;
        int32_t const left = it.node->leftHeight;
        int32_t const right = it.node->rightHeight;
        EXPECT_EQ(it.node->HACK_calcheights(), left > right ? left : right);
        EXPECT_EQ(it.node->leftHeight, left);
        EXPECT_EQ(it.node->rightHeight, right);
        EXPECT_LE(left - right, 1);
        EXPECT_LE(right - left, 1);
    }
    for (Value const& v : values) root.keys.remove(NHashedString(v.key));
    EXPECT_EQ(root.keys.count, 1u);
}

// Loading and freeing the same file again and again takes its arena's blocks from the ones the last
// tree gave up, never more than the shared list holds.
TEST(NDefFileNDD, RepeatedLoadsReuseTheBlocksOfTheTreesBefore) {
    Bytes const file = RowsFile(20000);
    { NDefFile warm; ASSERT_TRUE(warm.LoadNDDFromMemory(file.data(), file.size())); }
    int const spares = NBlockArena::SpareBlockCount();
    EXPECT_GT(spares, 0);
    for (int i = 0; i < 3; ++i) {
        NDefFile root;
        ASSERT_TRUE(root.LoadNDDFromMemory(file.data(), file.size()));
        EXPECT_LT(NBlockArena::SpareBlockCount(), spares);
        ExpectRow(root.children[19999], 19999);
    }
    EXPECT_EQ(NBlockArena::SpareBlockCount(), spares);
    EXPECT_LE(spares, NBlockArena::kMaxSpareBlocks);
}
