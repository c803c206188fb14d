// Meshes drawn through the renderer under a real technique pass: what reaches the screen, what is bound
// once and what again, what draws nothing, clones, and the meshes the renderer owns.

#include "NMesh.h"

#include <string>

#include "MeshGLTest.h"
#include "NGLObjectTechniquePass.h"
#include "NGLObjectVertexBuffer.h"
#include "NIndexBuffer.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

float const kPositions[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};  // the whole viewport
uint16_t const kQuad[] = {0, 1, 2, 2, 1, 3};
uint32_t const kRed = 0xFF0000FFu;    // RGBA bytes read back, red in the low byte
uint32_t const kGreen = 0xFF00FF00u;
uint32_t const kBlue = 0xFFFF0000u;

// A full-viewport quad of one colour (four bytes R, G, B, A per vertex) that owns its geometry.
class QuadMesh : public NMesh {
public:
    explicit QuadMesh(uint8_t r, uint8_t g, uint8_t b, uint16_t const* indices = kQuad, int indexCount = 6) : NMesh(kEnforce) {
        for (int v = 0; v < 4; ++v) {
            colours[v * 4 + 0] = r;
            colours[v * 4 + 1] = g;
            colours[v * 4 + 2] = b;
            colours[v * 4 + 3] = 255;
        }
        NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(colours, 4, SU_COLOR, false)};
        vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
        if (indices != nullptr) indexBuffer = new NIndexBuffer(indices, indexCount, false);
    }
    ~QuadMesh() override {
        delete vertexStreams;
        delete indexBuffer;
    }
    uint8_t colours[16];
};

class MeshTest : public MeshGLTest {
protected:
    void SetUp() override {
        MeshGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LoadFlatShader();
    }
    // Clears the back buffer to black, draws the mesh under the technique and reads the centre back.
    uint32_t DrawAndRead(NMesh& mesh, uint32_t technique = 0) {
        UseTechnique(technique);
        renderer->ClearColor(NColor32(0, 0, 0, 255));
        mesh.RenderWith(renderer, nullptr);
        return CentrePixel();
    }
    // Primitives GL made while drawing.
    GLuint CountPrimitives(void (*draw)(NRenderer*, int), int count) {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw(renderer, count);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &query);
        return primitives;
    }
};

TEST_F(MeshTest, AMeshDrawsItsStreamsThroughTheCurrentPass) {
    QuadMesh mesh(0, 255, 0);
    ASSERT_EQ(mesh.vertexStreams->streamCount, 2);
    EXPECT_STREQ(mesh.GetClassName().GetString(), "NMesh");
    EXPECT_EQ(mesh.GetTemplate(), &mesh);
    EXPECT_EQ(DrawAndRead(mesh), kGreen);
    EXPECT_EQ(renderer->currentStreams, mesh.vertexStreams);
    EXPECT_EQ(renderer->currentIndexBuffer, mesh.indexBuffer);
    EXPECT_EQ(renderer->vertexCount, 4);
    EXPECT_EQ(renderer->indexCount, 6);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Rewriting the colours through a lock shows on the next draw.
    uint8_t* const colours = static_cast<uint8_t*>(mesh.vertexStreams->LockStreamByUsage(SU_COLOR, false, false));
    ASSERT_NE(colours, nullptr);
    for (int v = 0; v < 4; ++v) {
        colours[v * 4 + 0] = 255;
        colours[v * 4 + 1] = 0;
    }
    mesh.vertexStreams->UnlockStreamByUsage(SU_COLOR);
    EXPECT_EQ(DrawAndRead(mesh), kRed);
}

// A dynamic stream made without data has no storage until it is used; drawn from before anything was
// written, it gets storage of its size at the bind, so the draw reads inside a buffer.
TEST_F(MeshTest, ADynamicStreamDrawnBeforeItWasWrittenGetsItsStorageAtTheBind) {
    QuadMesh mesh(0, 0, 0);
    delete mesh.vertexStreams;
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(nullptr, 4, SU_COLOR, true)};
    mesh.vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
    NGLObjectVertexBuffer* const colours = mesh.vertexStreams->streams[1].buffer;
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->pendingBytes, 16);
    DrawAndRead(mesh);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(colours->pendingBytes, 0);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, colours->glName);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(size, 16);
    uint8_t* const written = static_cast<uint8_t*>(mesh.vertexStreams->LockStreamByUsage(SU_COLOR, true, false));
    ASSERT_NE(written, nullptr);
    for (int v = 0; v < 4; ++v) {
        written[v * 4 + 0] = 0, written[v * 4 + 1] = 0, written[v * 4 + 2] = 255, written[v * 4 + 3] = 255;
    }
    mesh.vertexStreams->UnlockStreamByUsage(SU_COLOR);
    EXPECT_EQ(DrawAndRead(mesh), kBlue);
}

TEST_F(MeshTest, TheSameMeshTwiceInAPassIsBoundOnceButAgainUnderAnotherProgram) {
    QuadMesh mesh(0, 255, 0);
    ASSERT_EQ(DrawAndRead(mesh), kGreen);
    GLuint const program = renderer->currentPass->glName;
    GLint const colour = glGetAttribLocation(program, "inColor");
    ASSERT_GE(colour, 0);
    // Switched off behind the renderer's back: a second draw that rebound would switch it on again.
    glDisableVertexAttribArray(static_cast<GLuint>(colour));
    mesh.RenderWith(renderer, nullptr);
    EXPECT_EQ(AttributeEnabled(static_cast<GLuint>(colour)), GL_FALSE);

    // Another program has its own attribute locations: the same set is bound again for it.
    EXPECT_EQ(DrawAndRead(mesh, 1), kBlue);
    GLuint const tinted = renderer->currentPass->glName;
    EXPECT_NE(tinted, program);
    EXPECT_EQ(AttributeEnabled(static_cast<GLuint>(glGetAttribLocation(tinted, "aaColour"))), GL_TRUE);
    EXPECT_EQ(AttributeEnabled(static_cast<GLuint>(glGetAttribLocation(tinted, "zzPosition"))), GL_TRUE);
    EXPECT_EQ(DrawAndRead(mesh, 0), kGreen);
}

TEST_F(MeshTest, MeshesWithoutGeometryNeverDrawAnotherMeshs) {
    QuadMesh green(0, 255, 0);
    ASSERT_EQ(DrawAndRead(green), kGreen);  // leaves its streams and indices bound

    QuadMesh noIndices(255, 0, 0, nullptr);
    for (int type : {NMesh::kTriangleList, NMesh::kLineList, NMesh::kPointList}) {
        noIndices.primitiveType = type;
        EXPECT_EQ(DrawAndRead(noIndices), 0xFF000000u) << type;
    }

    QuadMesh emptyIndices(255, 0, 0, kQuad, 0);
    EXPECT_EQ(emptyIndices.indexBuffer->indexCount, 0);
    ASSERT_EQ(DrawAndRead(green), kGreen);
    EXPECT_EQ(DrawAndRead(emptyIndices), 0xFF000000u);
    EXPECT_EQ(renderer->currentIndexBuffer, nullptr);

    NMesh bare(kEnforce);  // no streams at all: nothing is asked of the renderer
    ASSERT_EQ(DrawAndRead(green), kGreen);
    EXPECT_EQ(DrawAndRead(bare), 0xFF000000u);

    NVertStr const none[] = {NVertStr(kPositions, 12, SU_POSITION, false)};
    NMesh noVertices(kEnforce);
    NVertexStreamSet emptySet(none, 1, 0, false);
    NIndexBuffer indices(kQuad, 6, false);
    noVertices.vertexStreams = &emptySet;
    noVertices.indexBuffer = &indices;
    ASSERT_EQ(DrawAndRead(green), kGreen);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DrawAndRead(noVertices), 0xFF000000u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(renderer->currentStreams, nullptr);
}

TEST_F(MeshTest, AResetForgetsTheBoundGeometryAndTheMeshDrawsAfterIt) {
    QuadMesh mesh(0, 255, 0);
    ASSERT_EQ(DrawAndRead(mesh), kGreen);
    int w = kWidth;
    int h = kHeight;
    renderer->Reset(window, w, h);
    EXPECT_EQ(renderer->currentStreams, nullptr);
    EXPECT_EQ(renderer->currentIndexBuffer, nullptr);
    EXPECT_EQ(DrawAndRead(mesh), kGreen);
}

TEST_F(MeshTest, IndicesPastTheVerticesAreRefusedWithALogLine) {
    uint16_t const outside[] = {0, 1, 2, 2, 1, 4};
    QuadMesh mesh(0, 255, 0, outside, 6);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DrawAndRead(mesh), 0xFF000000u);
    std::string const output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("refused to draw index 4 of 4 vertices"), std::string::npos) << output;

    // Mending the index through a lock makes the mesh drawable again.
    uint16_t* const indices = mesh.indexBuffer->Lock();
    ASSERT_NE(indices, nullptr);
    indices[5] = 3;
    mesh.indexBuffer->Unlock();
    EXPECT_EQ(DrawAndRead(mesh), kGreen);
}

TEST_F(MeshTest, DrawCountsArePrimitivesOrAllAndNeverPassTheBoundIndices) {
    QuadMesh mesh(0, 255, 0);
    UseTechnique(0);
    renderer->SetVertexStreams(mesh.vertexStreams);
    renderer->SetIndexBuffer(mesh.indexBuffer);
    auto triangles = [](NRenderer* r, int n) { r->DrawIndexedTriangles(n); };
    auto lines = [](NRenderer* r, int n) { r->DrawIndexedLines(n); };
    auto points = [](NRenderer* r, int n) { r->DrawIndexedPoints(n); };
    struct Case {
        char const* what;
        void (*draw)(NRenderer*, int);
        int count;
        GLuint primitives;
    };
    Case const cases[] = {
        {"triangles, all", triangles, -1, 2}, {"one triangle", triangles, 1, 1},  {"triangles past the end", triangles, 5, 2},
        {"no triangles", triangles, 0, 0},    {"negative", triangles, -2, 0},     {"lines, all", lines, -1, 3},
        {"two lines", lines, 2, 2},           {"lines past the end", lines, 4, 3}, {"points, all vertices", points, -1, 4},
        {"five points", points, 5, 5},        {"points past the end", points, 9, 6},
    };
    for (Case const& c : cases) EXPECT_EQ(CountPrimitives(c.draw, c.count), c.primitives) << c.what;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshTest, AnUnknownPrimitiveTypeDrawsNothingAndLogsOnlyWhileLogging) {
    QuadMesh mesh(0, 255, 0);
    mesh.primitiveType = 3;
    for (bool logging : {true, false}) {
        core.logging = logging;
        testing::internal::CaptureStdout();
        EXPECT_EQ(DrawAndRead(mesh), 0xFF000000u);
        std::string const output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output.find("Dev Error: Unknown render primitive type.") != std::string::npos, logging) << output;
    }
}

TEST_F(MeshTest, ACloneSharesTheGeometryAndStartsVisibleWithoutMaterial) {
    QuadMesh mesh(0, 255, 0);
    mesh.primitiveType = NMesh::kLineList;
    mesh.visible = false;
    mesh.material = reinterpret_cast<NMaterialInterface*>(&mesh);  // any non-null pointer; never used
    mesh.instanceCount = 2;
    NCloneable* const copy = mesh.Clone();
    NMesh* const clone = dynamic_cast<NMesh*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetClassName().GetString(), "NMesh");
    EXPECT_EQ(clone->vertexStreams, mesh.vertexStreams);
    EXPECT_EQ(clone->indexBuffer, mesh.indexBuffer);
    EXPECT_EQ(clone->primitiveType, NMesh::kLineList);
    EXPECT_TRUE(clone->visible);
    EXPECT_EQ(clone->material, nullptr);
    EXPECT_EQ(clone->instanceCount, 0);
    clone->primitiveType = NMesh::kTriangleList;
    EXPECT_EQ(DrawAndRead(*clone), kGreen);
    delete clone;  // the buffers stay with the mesh
    EXPECT_EQ(mesh.vertexStreams->streamCount, 2);
    EXPECT_EQ(DrawAndRead(mesh), 0xFF000000u);  // lines along the edges leave the centre black
}

TEST_F(MeshTest, RegisteredMeshesGoWithTheirGeometryWhenTheRendererDropsItsAssets) {
    NMesh* const mesh = new NMesh(kEnforce);
    NVertStr const streams[] = {NVertStr(kPositions, 12, SU_POSITION, false)};
    mesh->vertexStreams = new NVertexStreamSet(streams, 1, 4, false);
    mesh->indexBuffer = new NIndexBuffer(kQuad, 6, false);
    NMesh* const clone = static_cast<NMesh*>(mesh->Clone());  // shares what the mesh holds
    NMesh* const kept = new NMesh(kEnforce);
    renderer->RegisterMesh(mesh);
    renderer->RegisterMesh(mesh);  // listed once
    renderer->RegisterMesh(clone);
    renderer->RegisterMesh(kept);
    renderer->RegisterMesh(nullptr);
    EXPECT_EQ(renderer->meshes.count, 3u);
    renderer->UnregisterMesh(kept);
    EXPECT_EQ(renderer->meshes.count, 2u);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersAtStart + 3);  // the stream, its declaration, the indices
    renderer->DestroyAllAssets();  // the shared geometry is deleted once
    EXPECT_EQ(renderer->meshes.count, 0u);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersAtStart);
    delete kept;
}

}  // namespace
