// Vertex-stream sets and index buffers: what they copy to the GPU, how they are locked, what they refuse,
// and how the renderer binds them for a draw.

#include "NVertexStreamSet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MeshGLTest.h"
#include "NGLObjectIndexBuffer.h"
#include "NGLObjectVertexBuffer.h"
#include "NGLObjectVertexDeclaration.h"
#include "NIndexBuffer.h"
#include "NVertStr.h"

namespace {

// Four corners of a square, three floats each: a stride of 12 bytes and 48 bytes in all.
float const kPositions[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
// Two floats for each of the same four corners: a stride of 8 bytes and 32 bytes in all.
float const kUVs[] = {0, 0, 1, 0, 0, 1, 1, 1};
// Two triangles sharing the edge between corners 1 and 2. The largest index is 3, and six 16-bit
// indices take 12 bytes.
uint16_t const kQuad[] = {0, 1, 2, 2, 1, 3};

TEST(VertexStreamSetNoContext, WithoutAGLContextTheSetAndIndicesAreEmptyAndOwnNothing) {
    // A local core stands in as the shared instance for this test. The previous one, which may be
    // null, is kept so it can be put back.
    NCore core;
    NCore* const previous = NCore::PeekInstance();
    NCore::SetInstance(&core);
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false)};
    {
        // The descriptor itself is valid, so the empty set below comes from the lack of a GL
        // context and not from a refused argument.
        NVertexStreamSet set(streams, 1, 4, false);
        EXPECT_EQ(set.streamCount, 0);
        EXPECT_EQ(set.vertexCount, 0);
        EXPECT_EQ(set.FindStream(SU_POSITION), -1);
        EXPECT_EQ(set.LockStream(0, false, false), nullptr);
        NIndexBuffer indices(kQuad, 6, false);
        EXPECT_EQ(indices.indexCount, 0);
        EXPECT_EQ(indices.buffer, nullptr);
        EXPECT_EQ(indices.Lock(), nullptr);
        // Compared with zero itself, as this test has no fixture and so no baseline count.
        EXPECT_EQ(NGLObjMgr::GetCount(), 0);
    }
    // The set and the indices have left their scope by now, so they are destroyed while the
    // singletons still exist.
    NRenderer::DestroyInstance();
    NGLObjMgr::DestroyInstance();
    // The core is a local object, so the shared pointer must be moved off it before the function
    // ends.
    NCore::SetInstance(previous);
}

using VertexStreamSetTest = MeshGLTest;

TEST_F(VertexStreamSetTest, EachDescriptorBecomesAStreamHoldingACopyOfItsVertices) {
    // A copy the test may change, so that kUVs stays intact as the reference for the comparison
    // below.
    float uvs[8];
    std::memcpy(uvs, kUVs, sizeof(uvs));
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(uvs, 8, SU_TEXCOORD0, false)};
    NVertexStreamSet set(streams, 2, 4, false);
    uvs[0] = 9.0f;  // the caller's data stays the caller's
    ASSERT_EQ(set.streamCount, 2);
    EXPECT_EQ(set.vertexCount, 4);
    EXPECT_FALSE(set.dynamic);
    EXPECT_EQ(set.FindStream(SU_TEXCOORD0), 1);
    // Stream numbers follow the order of the descriptors: positions are 0 and texture coordinates
    // 1.
    EXPECT_EQ(set.FindStream(SU_POSITION), 0);
    EXPECT_EQ(set.FindStream(SU_NORMAL), -1);
    EXPECT_EQ(set.streams[1].stride, 8);
    // Four vertices of 12 bytes make 48; four of 8 bytes make 32 in the buffer after it.
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, set.streams[0].buffer->glName), 48);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, set.streams[1].buffer->glName), 32);
    ASSERT_NE(set.declaration, nullptr);
    ASSERT_EQ(set.declaration->elements.count, 2u);
    EXPECT_EQ(set.declaration->elements[1].usage, SU_TEXCOORD0);

    // Without dynamic streams discard still maps read-write, showing the uploaded vertices.
    float* const mapped = static_cast<float*>(set.LockStreamByUsage(SU_TEXCOORD0, true, false));
    ASSERT_NE(mapped, nullptr);
    GLint access = 0;
    // GL reports the access mode of the bound buffer, so the stream's buffer is bound for the
    // query and unbound again. The mapping stays in place meanwhile.
    glBindBuffer(GL_ARRAY_BUFFER, set.streams[1].buffer->glName);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_ACCESS, &access);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(access, GL_READ_WRITE);
    // The comparison is with kUVs and not with uvs, whose first value is 9 by now, so a set that
    // merely kept the pointer would fail here.
    EXPECT_EQ(std::memcmp(mapped, kUVs, sizeof(kUVs)), 0);
    // Whatever the refused lock prints is captured to keep it out of the test's output; its text
    // is not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(set.LockStream(1, false, false), nullptr);  // locked already
    testing::internal::GetCapturedStdout();
    // Float 7 is the second coordinate of the last vertex, 3 * 2 + 1. Reading it back after an
    // unlock and a new lock shows that the write reached the buffer.
    mapped[7] = 0.5f;
    set.UnlockStreamByUsage(SU_TEXCOORD0);
    float* const again = static_cast<float*>(set.LockStream(1, false, false));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[7], 0.5f);
    set.UnlockStream(1);

    // Usages and indices the set lacks lock nothing and unlock harmlessly.
    EXPECT_EQ(set.LockStreamByUsage(SU_NORMAL, false, false), nullptr);
    set.UnlockStreamByUsage(SU_NORMAL);
    EXPECT_EQ(set.LockStream(2, false, false), nullptr);
    EXPECT_EQ(set.LockStream(-1, false, false), nullptr);
    set.UnlockStream(5);
}

TEST_F(VertexStreamSetTest, ADynamicStreamMakesTheSetDynamicAndDiscardMapsWriteOnly) {
    // Four vertices of four colour bytes each.
    uint8_t const colours[16] = {};
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(colours, 4, SU_COLOR, true)};
    NVertexStreamSet set(streams, 2, 4, false);
    ASSERT_EQ(set.streamCount, 2);
    // One dynamic stream is enough to make the whole set dynamic, while each buffer keeps the flag
    // of its own descriptor.
    EXPECT_TRUE(set.dynamic);
    EXPECT_FALSE(set.streams[0].buffer->dynamic);
    EXPECT_TRUE(set.streams[1].buffer->dynamic);
    for (bool discard : {true, false}) {
        // Stream 0 is itself static, yet discard maps it write-only. The set's flag decides, which
        // is why the same request on the wholly static set of the test before gave read-write.
        ASSERT_NE(set.LockStream(0, discard, true), nullptr);
        GLint access = 0;
        glBindBuffer(GL_ARRAY_BUFFER, set.streams[0].buffer->glName);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_ACCESS, &access);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EXPECT_EQ(access, discard ? GL_WRITE_ONLY : GL_READ_WRITE);
        set.UnlockStream(0);
    }
}

// A dynamic stream written before every draw needs no first contents: given none, its buffer gets its
// storage, at full size and unfilled, when first locked, and holds what the lock writes. A static stream
// without data stays refused (above).
TEST_F(VertexStreamSetTest, ADynamicStreamWithoutDataIsMadeUnfilledAndHoldsWhatALockWrites) {
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(nullptr, 8, SU_TEXCOORD0, true)};
    testing::internal::CaptureStdout();
    NVertexStreamSet set(streams, 2, 4, false);
    std::string const output = testing::internal::GetCapturedStdout();
    // Empty output shows that the missing data was accepted and not logged as a refusal.
    EXPECT_EQ(output, "");
    ASSERT_EQ(set.streamCount, 2);
    EXPECT_EQ(set.vertexCount, 4);
    EXPECT_TRUE(set.dynamic);
    // Until the first lock the GL buffer has no storage, and the size it is to get, 4 vertices of
    // 8 bytes, waits in pendingBytes as 32.
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, set.streams[1].buffer->glName), 0);
    EXPECT_EQ(set.streams[1].buffer->pendingBytes, 32);
    EXPECT_EQ(set.streams[0].buffer->pendingBytes, 0);
    // Starts as true so that the check passes only if the query really writes false.
    GLint mapped = GL_TRUE;
    glBindBuffer(GL_ARRAY_BUFFER, set.streams[1].buffer->glName);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, &mapped);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(mapped, GL_FALSE);  // not left mapped by the fill it skipped

    float* const written = static_cast<float*>(set.LockStreamByUsage(SU_TEXCOORD0, true, false));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, set.streams[1].buffer->glName), 32);
    // Back to 0 once the storage exists, so a later lock has nothing left to allocate and keeps
    // the contents.
    EXPECT_EQ(set.streams[1].buffer->pendingBytes, 0);
    std::memcpy(written, kUVs, sizeof(kUVs));
    set.UnlockStreamByUsage(SU_TEXCOORD0);
    // Locked without discard this time, because the contents written before must still be there.
    float const* const read = static_cast<float const*>(set.LockStream(1, false, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(read, kUVs, sizeof(kUVs)), 0);
    set.UnlockStream(1);
    // The static stream beside it still holds the copy of its data.
    float const* const positions = static_cast<float const*>(set.LockStream(0, false, false));
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(std::memcmp(positions, kPositions, sizeof(kPositions)), 0);
    set.UnlockStream(0);
}

// A picture stored top row first is drawn upright by turning each vertex's v over. A stream of one value a
// vertex has no v: turned as if it had, the last vertex's would be written past the end of the buffer.
TEST_F(VertexStreamSetTest, TheSecondCoordinateIsTurnedOverOnlyInAStreamOfTwoOrMoreValuesAVertex) {
    // Usages of the texture-coordinate streams follow one another, so the n-th is reached by
    // adding n to the first.
    auto const TexCoord = [](int n) { return static_cast<StreamUsage>(SU_TEXCOORD0 + n); };
    float const wide[] = {0.0f, 0.25f, 7.0f, 1.0f, 0.5f, 8.0f};  // three values a vertex
    float const narrow[] = {0.0f, 0.25f, 0.5f, 0.75f};
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(kUVs, 8, SU_TEXCOORD0, false),
                                NVertStr(wide, 12, TexCoord(1), false), NVertStr(narrow, 4, TexCoord(2), false)};
    // Only two vertices are taken, so the set uses the first two entries of each array; of narrow
    // that is 8 bytes, the values 0 and 0.25.
    NVertexStreamSet set(streams, 4, 2, false);
    ASSERT_EQ(set.streamCount, 4);
    // Copies the first count floats of a stream out through a lock. If the lock fails the result
    // is all zeros, which matches none of the expected lists, so the failure shows.
    auto read = [&](int stream, int count) {
        std::vector<float> values(static_cast<size_t>(count));
        float const* const mapped = static_cast<float const*>(set.LockStream(stream, false, false));
        if (mapped != nullptr) std::copy(mapped, mapped + count, values.begin());
        set.UnlockStream(stream);
        return values;
    };
    EXPECT_TRUE(set.FlipSecondCoordinate(SU_TEXCOORD0));
    // Each v becomes 1 - v and u stays: (0, 0) and (1, 0) turn into (0, 1) and (1, 1).
    EXPECT_EQ(read(1, 4), (std::vector<float>{0.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(set.FlipSecondCoordinate(TexCoord(1)));
    // The stride of three floats is respected: v goes from 0.25 to 0.75 in the first vertex, 0.5
    // maps to itself in the second, and the third values 7 and 8 are left alone.
    EXPECT_EQ(read(2, 6), (std::vector<float>{0.0f, 0.75f, 7.0f, 1.0f, 0.5f, 8.0f}));
    // With 4 bytes a vertex, the v of the second vertex would be float 2, just past the two floats
    // the buffer holds.
    EXPECT_FALSE(set.FlipSecondCoordinate(TexCoord(2))) << "one value a vertex";
    EXPECT_EQ(read(3, 2), (std::vector<float>{0.0f, 0.25f})) << "left as it was";
    EXPECT_FALSE(set.FlipSecondCoordinate(TexCoord(3))) << "a stream the set lacks";
}

TEST_F(VertexStreamSetTest, DestroyingTheSetReleasesEveryBufferAndTheDeclaration) {
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(kUVs, 8, SU_TEXCOORD0, false)};
    NVertexStreamSet* set = new NVertexStreamSet(streams, 2, 4, false);
    // Two vertex buffers and one declaration make the three wrappers.
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersAtStart + 3);
    // The GL names are read out now because the set and its buffers are gone when they are
    // checked.
    GLuint const names[] = {set->streams[0].buffer->glName, set->streams[1].buffer->glName};
    renderer->SetVertexStreams(set);
    EXPECT_EQ(renderer->currentStreams, set);
    delete set;
    EXPECT_FALSE(glIsBuffer(names[0]));
    EXPECT_FALSE(glIsBuffer(names[1]));
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersAtStart);
    // A new set at the same address must not pass for the bound one.
    EXPECT_EQ(renderer->currentStreams, nullptr);
    // The vertex count goes with the set, so the renderer does not keep the size of streams that
    // no longer exist.
    EXPECT_EQ(renderer->vertexCount, 0);
}

TEST_F(VertexStreamSetTest, BadDescriptorsAreRefusedWholeWithALogLine) {
    struct Case {
        char const* what;
        // Takes the place of stream 1 while stream 0 stays valid, so a case with a bad descriptor
        // also shows that the good stream is not kept.
        NVertStr second;
        int count;
        int vertices;
    };
    Case const cases[] = {
        {"no data", NVertStr(nullptr, 8, SU_TEXCOORD0, false), 2, 4},
        {"no stride", NVertStr(kUVs, 0, SU_TEXCOORD0, false), 2, 4},
        {"negative stride", NVertStr(kUVs, -8, SU_TEXCOORD0, false), 2, 4},
        {"negative vertices", NVertStr(kUVs, 8, SU_TEXCOORD0, false), 2, -1},
        {"negative count", NVertStr(kUVs, 8, SU_TEXCOORD0, false), -1, 4},
        {"more streams than room", NVertStr(kUVs, 8, SU_TEXCOORD0, false), NVertexStreamSet::kMaxStreams + 1, 4},
        {"bytes beyond a GL size", NVertStr(kUVs, 1 << 20, SU_TEXCOORD0, false), 2, 1 << 12},
    };
    for (Case const& c : cases) {
        // One element more than the limit, so the case with too many streams has a real descriptor
        // for every one it counts.
        NVertStr streams[NVertexStreamSet::kMaxStreams + 1];
        for (NVertStr& s : streams) s = NVertStr(kPositions, 12, SU_POSITION, false);
        streams[1] = c.second;
        testing::internal::CaptureStdout();
        NVertexStreamSet set(streams, c.count, c.vertices, false);
        std::string const output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(set.streamCount, 0) << c.what;
        EXPECT_EQ(set.vertexCount, 0) << c.what;
        EXPECT_EQ(set.declaration, nullptr) << c.what;
        EXPECT_EQ(set.FindStream(SU_POSITION), -1) << c.what;
        EXPECT_NE(output.find("NVertexStreamSet: refused"), std::string::npos) << c.what << ": " << output;
        // A refusal must leave no wrapper behind, not even for the valid first stream. The size
        // case asks for 2^20 * 2^12 = 2^32 bytes from a 32-byte array, so it has to be refused
        // before any data is copied.
        EXPECT_EQ(NGLObjMgr::GetCount(), wrappersAtStart) << c.what;
    }
    // Sixteen streams fit; a set of no vertices is made and draws nothing.
    NVertStr sixteen[NVertexStreamSet::kMaxStreams];
    for (NVertStr& s : sixteen) s = NVertStr(kPositions, 12, SU_POSITION, false);
    // The limit itself is allowed, and so is the same usage in all the streams.
    NVertexStreamSet full(sixteen, NVertexStreamSet::kMaxStreams, 4, false);
    EXPECT_EQ(full.streamCount, NVertexStreamSet::kMaxStreams);
    // Zero vertices are accepted where -1 was refused: the stream is still made and counted.
    NVertexStreamSet empty(sixteen, 1, 0, false);
    EXPECT_EQ(empty.streamCount, 1);
    EXPECT_EQ(empty.vertexCount, 0);
}

TEST_F(VertexStreamSetTest, AnIndexBufferHoldsItsIndicesAndTracksTheLargest) {
    NIndexBuffer indices(kQuad, 6, false);
    ASSERT_NE(indices.buffer, nullptr);
    EXPECT_EQ(indices.indexCount, 6);
    EXPECT_EQ(indices.maxIndex, 3);
    // Six indices of two bytes each.
    EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER, indices.buffer->glName), 12);
    uint16_t* const mapped = indices.Lock();
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped, kQuad, sizeof(kQuad)), 0);
    EXPECT_EQ(indices.Lock(), nullptr);  // locked already
    // This entry was 1. The new value refers to no vertex of the quad, which does no harm here as
    // nothing is drawn with it.
    mapped[4] = 70;
    indices.Unlock();
    // The largest index is brought up to date on unlock, from 3 to 70, so a write through the
    // mapping counts only once Unlock has run.
    EXPECT_EQ(indices.maxIndex, 70);
    indices.Unlock();  // not locked: nothing
    uint16_t* const again = indices.Lock();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[4], 70);
    indices.Unlock();

    // Refusals leave an empty buffer that binds nothing.
    struct Case {
        char const* what;
        uint16_t const* data;
        int count;
    };
    // The last case asks for 2^30 indices of two bytes, 2^31 bytes in all, one more than a signed
    // 32-bit size can hold. The array has six, so the refusal must come before the copy.
    for (Case const& c : {Case{"negative count", kQuad, -6}, Case{"no indices", nullptr, 6}, Case{"beyond a GL size", kQuad, 1 << 30}}) {
        testing::internal::CaptureStdout();
        NIndexBuffer refused(c.data, c.count, false);
        std::string const output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(refused.buffer, nullptr) << c.what;
        EXPECT_EQ(refused.indexCount, 0) << c.what;
        EXPECT_NE(output.find("NIndexBuffer: refused"), std::string::npos) << c.what << ": " << output;
    }
}

TEST_F(VertexStreamSetTest, DestroyingABoundIndexBufferReleasesItAndUnbindsIt) {
    NIndexBuffer* const indices = new NIndexBuffer(kQuad, 6, true);
    ASSERT_NE(indices->buffer, nullptr);
    EXPECT_TRUE(indices->buffer->dynamic);
    // Kept apart from the object so that GL can still be asked about the name after the delete.
    GLuint const name = indices->buffer->glName;
    renderer->SetIndexBuffer(indices);
    EXPECT_EQ(renderer->currentIndexBuffer, indices);
    EXPECT_EQ(renderer->indexCount, 6);
    // GL ends the mapping when a mapped buffer is deleted, so the destructor has to cope without
    // an Unlock from the caller.
    ASSERT_NE(indices->Lock(), nullptr);  // destroyed while locked
    delete indices;
    EXPECT_FALSE(glIsBuffer(name));
    // The renderer must drop both the pointer and the count, or a later draw would go through a
    // deleted index buffer.
    EXPECT_EQ(renderer->currentIndexBuffer, nullptr);
    EXPECT_EQ(renderer->indexCount, 0);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersAtStart);
}

}  // namespace
