// Mesh files: the reader against files built byte by byte from the format (versions, the tangent request,
// colour and texture-coordinate streams, and damaged files refused whole), and on a GL context a mesh saved
// and loaded back with the same indices and streams.

#include "NM3DFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NIndexBuffer.h"
#include "NMesh.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NVertexStreamSet.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

// Builds small mesh files in memory, field by field, and checks what the reader makes of them,
// then takes a box mesh through a real file and back. The parser tests need no window: Mesh lays
// out the bytes from StreamBytes entries, and Parse hands them to the reader, which fills an
// NM3DMeshData. The window fixture serves a temporary folder through the stream manager, so the
// round trip saves by full path and loads by bare file name.
struct StreamBytes {
    int32_t usage, elementSize;
    std::string payload;
};

// Low byte first. The cast to unsigned makes the shifts well defined for negative values, so -1
// becomes four 0xFF bytes.
void Put32(std::string& s, int32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
std::string Floats(std::vector<float> const& f) { return std::string(reinterpret_cast<char const*>(f.data()), f.size() * 4); }

// The defaults give a valid version 2.1 file, so a damaged case changes just the argument it is
// about. A negative streamCount means the real number of streams; other values are written as
// given, even when no such streams follow. With minor 1 the indices start at byte 25, with minor 0
// at byte 24. The good one-stream quad is therefore 25 + 12 + 8 + 48 = 93 bytes.
std::string Mesh(std::vector<StreamBytes> const& streams, std::vector<uint16_t> const& indices, int vertices, int minor = 1, int tangent = 0,
                 int major = 2, int indexSize = 2, int streamCount = -1) {
    std::string s = ".m3d";
    s += static_cast<char>(major);
    s += static_cast<char>(minor);
    s += std::string(2, '\0');
    Put32(s, streamCount >= 0 ? streamCount : static_cast<int>(streams.size()));
    Put32(s, vertices);
    Put32(s, static_cast<int>(indices.size()));
    if (minor != 0) s += static_cast<char>(tangent);
    Put32(s, indexSize);
    for (uint16_t i : indices) {
        s += static_cast<char>(i & 0xFF);
        s += static_cast<char>(i >> 8);
    }
    for (StreamBytes const& st : streams) {
        Put32(s, st.usage);
        Put32(s, st.elementSize);
        s += st.payload;
    }
    return s;
}

// Four corners of the unit square in the z = 0 plane, three floats each: 48 bytes.
std::string const kPositions = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
std::string const kNormals = Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
// Each pair equals the x and y of its vertex, so u grows along +x; the tangent test relies on
// that.
std::string const kUVs = Floats({0, 0, 1, 0, 0, 1, 1, 1});
std::vector<uint16_t> const kQuad = {0, 2, 1, 1, 2, 3};

bool Parse(std::string const& bytes, NM3DMeshData& out) {
    return ParseM3DBytes(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<int64_t>(bytes.size()), "test.m3d", out);
}

TEST(M3DFileTest, GoodFilesOfBothVersionsAreRead) {
    NM3DMeshData m;
    ASSERT_TRUE(Parse(Mesh({{0, 12, kPositions}, {5, 8, kUVs}}, kQuad, 4), m));
    EXPECT_EQ(m.vertexCount, 4);
    EXPECT_EQ(m.indices, kQuad);
    ASSERT_EQ(m.streams.size(), 2u);
    EXPECT_EQ(m.streams[1].usage, SU_TEXCOORD0);
    EXPECT_EQ(m.streams[1].stride, 8);

    // Version 2.0 has no tangent-flag byte: the index size follows the header at once.
    ASSERT_TRUE(Parse(Mesh({{0, 12, kPositions}}, kQuad, 4, 0), m));
    EXPECT_EQ(m.indices, kQuad);

    // A colour stream is 4 bytes a vertex whatever its element size field says.
    ASSERT_TRUE(Parse(Mesh({{0, 12, kPositions}, {4, 16, std::string(16, '\x7F')}}, kQuad, 4), m));
    EXPECT_EQ(m.streams[1].stride, 4);
    EXPECT_EQ(m.streams[1].bytes.size(), 16u);

    // Asked for tangents: a fourth stream, TANGENT of 12-byte elements, along +x for this quad.
    ASSERT_TRUE(Parse(Mesh({{0, 12, kPositions}, {1, 12, kNormals}, {5, 8, kUVs}}, kQuad, 4, 1, 1), m));
    ASSERT_EQ(m.streams.size(), 4u);
    EXPECT_EQ(m.streams[3].usage, SU_TANGENT);
    EXPECT_EQ(m.streams[3].stride, 12);
    float t[3];
    std::memcpy(t, m.streams[3].bytes.data(), 12);
    EXPECT_NEAR(t[0], 1.0f, 1e-5f);
}

TEST(M3DFileTest, DamagedFilesAreRefusedWhole) {
    std::string const good = Mesh({{0, 12, kPositions}}, kQuad, 4);
    struct Case {
        char const* what;
        std::string bytes;
    };
    std::vector<StreamBytes> seventeen(17, StreamBytes{0, 12, kPositions});
    std::vector<StreamBytes> sixteen(16, StreamBytes{0, 12, kPositions});
    // The cuts fall in different places: 15 bytes end inside the vertex count, 30 bytes end inside
    // the indices, which span bytes 25 to 36, and the last-stream case lacks a single byte of the
    // positions. Index 4 is the first one out of range for 4 vertices.
    Case const cases[] = {
        {"empty", std::string()},
        {"header cut short", good.substr(0, 15)},
        {"last stream cut short", good.substr(0, good.size() - 1)},
        {"not a mesh file", "xm3d" + good.substr(4)},
        {"version 1", Mesh({{0, 12, kPositions}}, kQuad, 4, 1, 0, 1)},
        {"more streams than a set holds", Mesh(seventeen, kQuad, 4)},
        {"sixteen streams and a tangent", Mesh(sixteen, kQuad, 4, 1, 1)},
        {"an index past the vertices", Mesh({{0, 12, kPositions}}, {0, 1, 4}, 4)},
        {"four-byte indices", Mesh({{0, 12, kPositions}}, kQuad, 4, 1, 0, 2, 4)},
        {"negative vertex count", Mesh({}, {}, -1)},
        {"huge stream count", Mesh({}, {}, 0, 1, 0, 2, 2, 0x7FFFFFFF)},
        {"blend weights", Mesh({{14, 4, std::string(16, '\0')}}, kQuad, 4)},
        {"texture coordinates of 6 bytes", Mesh({{5, 6, std::string(24, '\0')}}, kQuad, 4)},
        {"tangents without normals", Mesh({{0, 12, kPositions}}, kQuad, 4, 1, 1)},
        {"index count past the end", Mesh({{0, 12, kPositions}}, kQuad, 4).substr(0, 30)},
    };
    for (Case const& c : cases) {
        NM3DMeshData m;
        EXPECT_FALSE(Parse(c.bytes, m)) << c.what;
        // A refusal may come after some streams were already read, so the output must hold none of
        // them.
        EXPECT_EQ(m.streams.size(), 0u) << c.what;
    }
}

class M3DFileGLTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        // Without a window the folder is not added, but TearDown still runs.
        if (!OpenGLWindow("m3d", 32, 32)) return;
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    void TearDown() override {
        CloseGLWindow();
        NTexMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    // Members are built before SetUp and destroyed after TearDown, so the variable is set before
    // the window opens and the folder outlives the stream manager that reads from it.
    TempFolder folder{"vork_m3d"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

TEST_F(M3DFileGLTest, AMeshSavedAndLoadedAgainHasTheSameIndicesAndStreams) {
    NMesh box(kEnforce);
    box.CreateBox();
    ASSERT_NE(box.vertexStreams, nullptr);
    M3DFileRecord saved;
    ASSERT_TRUE(BuildM3DFileRecord(box.vertexStreams, box.indexBuffer, saved));
    ASSERT_TRUE(SaveM3DFile(folder.Join("box.m3d").c_str(), saved));

    NMesh loaded(kEnforce);
    LoadM3DFile("box.m3d", &loaded);
    ASSERT_NE(loaded.vertexStreams, nullptr);
    M3DFileRecord again;
    ASSERT_TRUE(BuildM3DFileRecord(loaded.vertexStreams, loaded.indexBuffer, again));
    ASSERT_EQ(again.header.vertexCount, saved.header.vertexCount);
    ASSERT_EQ(again.header.indexCount, saved.header.indexCount);
    EXPECT_EQ(std::memcmp(again.indexData, saved.indexData, size_t(saved.header.indexCount) * 2), 0);
    ASSERT_EQ(again.streams.count, saved.streams.count);
    for (uint32_t s = 0; s < saved.streams.count; ++s) {
        EXPECT_EQ(again.streams[s].usage, saved.streams[s].usage);
        // Fatal on a mismatch, because the next comparison uses this size as its length for both
        // buffers.
        ASSERT_EQ(again.streams[s].elementSize, saved.streams[s].elementSize);
        EXPECT_EQ(std::memcmp(again.streams[s].data, saved.streams[s].data, size_t(saved.header.vertexCount) * size_t(saved.streams[s].elementSize)), 0);
    }
    // A file the sources lack, and a damaged one, leave a mesh untouched.
    NVertexStreamSet* const before = loaded.vertexStreams;
    LoadM3DFile("missing.m3d", &loaded);
    // Only the signature and version 2.1: the file ends before the counts.
    ASSERT_TRUE(WriteFileBytes(folder.Join("bad.m3d"), ".m3d\x02\x01"));
    LoadM3DFile("bad.m3d", &loaded);
    EXPECT_EQ(loaded.vertexStreams, before);
    // Both meshes give up their geometry here, while the window is still open; TearDown closes it
    // after the test body.
    box.DeleteGeometry();
    loaded.DeleteGeometry();
}

}  // namespace
