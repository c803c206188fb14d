// The GL object wrappers and their one owner list, and the renderer's buffer operations that make and
// release them: every wrapper is listed once, every GL name is deleted before its wrapper goes, and
// holders can still let go of their wrappers after the list or the context is gone.

#include "NGLObjMgr.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "GLTestFixture.h"
#include "NGLObjectIndexBuffer.h"
#include "NGLObjectRenderBuffer.h"
#include "NGLObjectRenderTarget.h"
#include "NGLObjectSampler.h"
#include "NGLObjectShader.h"
#include "NGLObjectShaderParamHandle.h"
#include "NGLObjectShaderTextureParamHandle.h"
#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NGLObjectTexture.h"
#include "NGLObjectVertexBuffer.h"
#include "NGLObjectVertexDeclaration.h"
#include "NIndexBuffer.h"
#include "NRenderer.h"
#include "NVertStr.h"

namespace {

// A wrapper that counts its destructions, to see who deletes it.
int gDeleted = 0;
// Tests compare gDeleted before and after a call to tell a wrapper that was merely taken off the
// list from one that was destroyed.
class CountedObject : public NGLObject {
public:
    explicit CountedObject(unsigned int glName) : NGLObject(glName) {}
    // Overrides the base destructor, so the count also rises when the manager deletes the object
    // through an NGLObject pointer.
    ~CountedObject() override { ++gDeleted; }
};

// Gives each test a manager with no list and a zeroed counter. The tests may therefore compare
// absolute counts and list positions.
class GLObjMgrTest : public ::testing::Test {
protected:
    // The list is static state that outlives a test, so one left by earlier code is dropped first.
    // The counter is reset after that, so nothing before the test body shows in it.
    void SetUp() override {
        NGLObjMgr::DestroyInstance();
        gDeleted = 0;
    }
    // Ends only because ReleaseObject takes the wrapper off the list, which moves the next one to
    // index 0. The list is dropped last: DestroyInstance does not delete the wrappers, so dropping
    // it first would leak them.
    void TearDown() override {
        // Release what a test left listed, then drop the list.
        NUtilVector<NGLObject*>* const list = NGLObjMgr::PeekInstance();
        while (list != nullptr && list->count > 0) NGLObjMgr::ReleaseObject((*list)[0]);
        NGLObjMgr::DestroyInstance();
    }
};

// Covers the state a wrapper has before the renderer fills it in. Code that fills wrappers can
// count on these starting values.
TEST_F(GLObjMgrTest, CreatedWrappersAreListedInOrderWithTheirFieldsEmpty) {
    // PeekInstance only looks and does not make a list, so it still gives null here. The first
    // CreateObject call below brings the list into being.
    EXPECT_EQ(NGLObjMgr::PeekInstance(), nullptr);
    NGLObjectTechnique* const technique = NGLObjMgr::CreateObject<NGLObjectTechnique>(0);
    NGLObjectTechniquePass* const pass = NGLObjMgr::CreateObject<NGLObjectTechniquePass>(42);
    NGLObjectSampler* const sampler = NGLObjMgr::CreateObject<NGLObjectSampler>(0);
    ASSERT_NE(NGLObjMgr::PeekInstance(), nullptr);
    ASSERT_EQ(NGLObjMgr::GetCount(), 3);
    NUtilVector<NGLObject*> const& list = *NGLObjMgr::PeekInstance();
    EXPECT_EQ(list[0], technique);
    EXPECT_EQ(list[1], pass);
    EXPECT_EQ(list[2], sampler);

    EXPECT_EQ(technique->name, "");
    EXPECT_EQ(technique->passes.count, 0u);
    EXPECT_EQ(pass->glName, 42u);  // the program
    EXPECT_EQ(pass->vertexShader, 0u);
    EXPECT_EQ(pass->fragmentShader, 0u);
    EXPECT_EQ(pass->owner, nullptr);
    EXPECT_EQ(pass->paramHandles.count, 0u);
    // Section and key lookups in a pass's state file distinguish upper and lower case from the
    // start.
    EXPECT_TRUE(pass->stateFile.caseSensitiveSections);
    EXPECT_TRUE(pass->stateFile.caseSensitiveKeys);
    // Texture unit 0 is a real unit, so a sampler without one has to hold -1 rather than 0.
    EXPECT_EQ(sampler->textureUnit, -1);
    EXPECT_EQ(sampler->samplerName, NHashedString());
}

// Three inputs to ReleaseObject: a listed wrapper, one that was never listed, and null. The first
// two are deleted and null changes nothing.
TEST_F(GLObjMgrTest, ReleasingDeletesTheWrapperWhetherListedOrNot) {
    CountedObject* const a = NGLObjMgr::CreateObject<CountedObject>(1);
    CountedObject* const b = NGLObjMgr::CreateObject<CountedObject>(2);
    NGLObjMgr::ReleaseObject(a);
    EXPECT_EQ(gDeleted, 1);
    ASSERT_EQ(NGLObjMgr::GetCount(), 1);
    // Removing the first entry closes the gap, so b moves from index 1 to index 0.
    EXPECT_EQ((*NGLObjMgr::PeekInstance())[0], b);
    EXPECT_FALSE(NGLObjMgr::Contains(a));
    EXPECT_TRUE(NGLObjMgr::Contains(b));

    // Never listed: still deleted, and the list keeps what it had.
    NGLObjMgr::ReleaseObject(new CountedObject(3));
    EXPECT_EQ(gDeleted, 2);
    EXPECT_EQ(NGLObjMgr::GetCount(), 1);

    // Null must neither count as a deletion nor disturb the entry for b that is still listed.
    // TearDown releases b afterwards.
    NGLObjMgr::ReleaseObject(nullptr);
    EXPECT_EQ(gDeleted, 2);
    EXPECT_EQ(NGLObjMgr::GetCount(), 1);
}

// Pins the ownership rule at shutdown: the list records wrappers, and losing the list does not
// destroy them. Whoever holds one must still release it.
TEST_F(GLObjMgrTest, DestroyingTheListLeavesItsWrappersToTheirHoldersAndANewListStartsEmpty) {
    CountedObject* const held = NGLObjMgr::CreateObject<CountedObject>(7);
    NGLObjMgr::DestroyInstance();
    EXPECT_EQ(NGLObjMgr::PeekInstance(), nullptr);
    EXPECT_EQ(gDeleted, 0);  // the holder still owns a live wrapper
    EXPECT_EQ(held->glName, 7u);

    // Releasing after the list went still deletes the wrapper, and leaves no list behind to leak at exit.
    NGLObjMgr::ReleaseObject(held);
    // The null list checked next matters as much as the deletion: a release that quietly made a
    // new list just to search it would leave that list allocated.
    EXPECT_EQ(gDeleted, 1);
    EXPECT_EQ(NGLObjMgr::PeekInstance(), nullptr);

    // Creating afterwards starts a new, empty list.
    NGLObjectSampler* const sampler = NGLObjMgr::CreateObject<NGLObjectSampler>(0);
    // The count is 1 and not 2, so nothing from the dropped list carries over into the new one.
    EXPECT_EQ(NGLObjMgr::GetCount(), 1);
    EXPECT_TRUE(NGLObjMgr::Contains(sampler));
}

// Fills one wrapper of each kind with maps, vectors and raw memory, then releases them all through
// NGLObject pointers. The visible check is only the count; lost or doubly freed memory shows up
// when the test runs under a sanitizer.
TEST_F(GLObjMgrTest, EveryWrapperKindGoesThroughTheBaseWithWhatItHolds) {
    // Filled the way the renderer fills them; the sanitizer sees anything a destructor forgets.
    NGLObjectShader* const shader = new NGLObjectShader(0);
    // CreateObject makes and lists the wrapper in one step. Those made with plain new stay
    // unlisted until the AddObject calls below, and both routes end in the same list.
    NGLObjectTechnique* const technique = NGLObjMgr::CreateObject<NGLObjectTechnique>(0);
    NGLObjectTechniquePass* const pass = NGLObjMgr::CreateObject<NGLObjectTechniquePass>(5);
    NGLObjectSampler* const sampler = NGLObjMgr::CreateObject<NGLObjectSampler>(0);
    NGLObjectShaderParamHandle* const handle = new NGLObjectShaderParamHandle(3);
    NGLObjectShaderTextureParamHandle* const textureParam = new NGLObjectShaderTextureParamHandle(0);
    NGLObjectTexture* const texture = new NGLObjectTexture(9);
    NGLObjectVertexDeclaration* const declaration = new NGLObjectVertexDeclaration(0);
    NGLObject* const others[] = {new NGLObjectVertexBuffer(1), new NGLObjectIndexBuffer(2), new NGLObjectRenderBuffer(3),
                                 new NGLObjectRenderTarget(4)};
    NGLObjMgr::AddObject(shader);
    NGLObjMgr::AddObject(handle);
    NGLObjMgr::AddObject(textureParam);
    NGLObjMgr::AddObject(texture);
    NGLObjMgr::AddObject(declaration);
    for (NGLObject* o : others) NGLObjMgr::AddObject(o);
    NGLObjMgr::AddObject(nullptr);  // ignored
    // Three wrappers came from CreateObject, five were added by name and four from the array,
    // which makes 12. The null adds nothing.
    EXPECT_EQ(NGLObjMgr::GetCount(), 12);

    shader->techniques.push(technique);
    technique->name = "Default";
    technique->passes.push(pass);
    pass->name = "P0";
    // The handle goes before its name in the insert call. The same order holds for the state maps
    // below, where "Clamp" comes before "AddressU"; there both arguments are NHashedString, so
    // swapping them would still compile.
    pass->paramHandles.insert(handle, NHashedString("wvpMat"));
    pass->paramHandles.insert(textureParam, NHashedString("DiffuseTexture"));
    pass->attributes.insert(NHashedString("inPosition"), SU_POSITION);
    pass->renderStates.insert(NHashedString("true"), NHashedString("AlphaBlendEnable"));
    NUtilMap<NHashedString, NHashedString> samplerState;
    samplerState.insert(NHashedString("Clamp"), NHashedString("AddressU"));
    pass->samplers.insert(samplerState, NHashedString("Sampler0"));
    pass->stateFile.SetValue(NHashedString("Uniforms"), NHashedString("wvpMat"), NString("float4x4"));
    // The handle points at the sampler, and the texture parameter below lists the handle. These
    // are plain references between wrappers that are listed and released separately.
    handle->sampler = sampler;
    textureParam->samplers.push(handle);
    texture->byteSize = 16;
    // Nothing in the test frees this array, so releasing the texture has to.
    texture->cpuCopy = new uint8_t[16];  // a texture released while locked
    declaration->elements.push(NVertStr(nullptr, 12, SU_POSITION, false));

    // The technique list refers to its techniques and passes without owning them: each is released.
    NGLObject* const all[] = {shader, technique, pass, sampler, handle, textureParam, texture, declaration};
    for (NGLObject* o : all) NGLObjMgr::ReleaseObject(o);
    for (NGLObject* o : others) NGLObjMgr::ReleaseObject(o);
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
}

// The renderer exists but has had no context set up. Creating and locking must then give null,
// while destroying must still delete the wrapper and clear the holder's pointer.
TEST_F(GLObjMgrTest, BufferOperationsWithoutAContextMakeNothingButStillRelease) {
    NRenderer* const renderer = NRenderer::GetInstance();
    // A non-null value that points at nothing. It is never dereferenced; it only shows that a
    // failed create overwrites the caller's pointer with null instead of leaving it as it was.
    NGLObjectVertexBuffer* vb = reinterpret_cast<NGLObjectVertexBuffer*>(static_cast<uintptr_t>(1));
    renderer->CreateVertexBuffer(64, false, vb);
    EXPECT_EQ(vb, nullptr);
    // Index buffers are handed back through their owner's buffer field, unlike vertex buffers,
    // which come back through a reference to the pointer.
    NIndexBuffer indices;
    renderer->CreateIndexBuffer(12, 0, false, &indices);
    EXPECT_EQ(indices.buffer, nullptr);
    renderer->CreateIndexBuffer(12, 0, false, nullptr);  // no owner: nothing
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);

    // A wrapper whose context went away is released without touching GL.
    vb = new NGLObjectVertexBuffer(77);
    // The name 77 was not generated by GL, and neither was 78 below. Any GL call made for them
    // would be made without a context, so the operations must check for one first.
    NGLObjMgr::AddObject(vb);
    EXPECT_EQ(renderer->LockVertexBuffer(vb, 0, 0, true), nullptr);
    renderer->UnlockVertexBuffer(vb);
    renderer->DestroyVertexBuffer(vb);
    // Destroying takes the pointer by reference and sets it to null, so the holder cannot reach
    // the deleted wrapper through it.
    EXPECT_EQ(vb, nullptr);
    // Fills the owner by hand, since CreateIndexBuffer refuses to make one without a context.
    indices.buffer = NGLObjMgr::CreateObject<NGLObjectIndexBuffer>(78);
    EXPECT_EQ(renderer->LockIndexBuffer(indices.buffer, 0, 0), nullptr);
    renderer->DestroyIndexBuffer(&indices);
    EXPECT_EQ(indices.buffer, nullptr);
    renderer->DestroyIndexBuffer(&indices);  // nothing left: nothing
    renderer->DestroyIndexBuffer(nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
    // The renderer is a singleton, so it is removed here to keep this one from reaching the next
    // test.
    NRenderer::DestroyInstance();
}

// A vertex declaration has no GL object behind it, which is why it can be made and destroyed here
// without a context and why its name stays 0.
TEST_F(GLObjMgrTest, AVertexDeclarationCopiesTheDescriptorsInOrderWithoutGL) {
    NRenderer* const renderer = NRenderer::GetInstance();  // no context needed
    float positions[6] = {};
    float uvs[4] = {};
    // The strides are in bytes: 12 for three floats of a position and 8 for two texture
    // coordinates. The arrays hold two vertices each.
    NVertStr descriptors[2] = {NVertStr(positions, 12, SU_POSITION, false), NVertStr(uvs, 8, SU_TEXCOORD0, true)};
    NGLObjectVertexDeclaration* declaration = nullptr;
    renderer->CreateVertexDeclaration(descriptors, 2, declaration);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->glName, 0u);
    EXPECT_TRUE(NGLObjMgr::Contains(declaration));
    descriptors[0].stride = 99;  // a copy, not the caller's array
    ASSERT_EQ(declaration->elements.count, 2u);
    // The copy is shallow. The descriptor is duplicated but still points at the caller's floats,
    // so those must outlive any use of the declaration's data pointer.
    EXPECT_EQ(declaration->elements[0].data, positions);
    EXPECT_EQ(declaration->elements[0].stride, 12);
    EXPECT_EQ(declaration->elements[0].usage, SU_POSITION);
    EXPECT_EQ(declaration->elements[1].usage, SU_TEXCOORD0);
    EXPECT_TRUE(declaration->elements[1].dynamic);
    renderer->DestroyVertexDeclaration(declaration);
    EXPECT_EQ(declaration, nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);

    NGLObjectVertexDeclaration* empty = nullptr;
    // Null descriptors are accepted with a count of 0 and give a valid, empty declaration. With a
    // count of 3, as further down, null is refused.
    renderer->CreateVertexDeclaration(nullptr, 0, empty);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->elements.count, 0u);
    renderer->DestroyVertexDeclaration(empty);
    NGLObjectVertexDeclaration* refused = declaration;
    // A negative count is refused even though the descriptors are valid. The final list count
    // shows that neither refusal left a wrapper listed.
    renderer->CreateVertexDeclaration(descriptors, -1, refused);
    EXPECT_EQ(refused, nullptr);
    renderer->CreateVertexDeclaration(nullptr, 3, refused);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
    NRenderer::DestroyInstance();
}

// ---- With a real GL context (a virtual display under the test command) ------------------------

class GLBufferTest : public GLTestFixture<GLObjMgrTest> {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // The base fixture runs first so that the list starts out empty before the window and its
    // renderer come up.
    void SetUp() override {
        GLObjMgrTest::SetUp();
        OpenGLWindow("gl objects test", kWidth, kHeight);
    }
    // Runs in the reverse order of SetUp: wrappers that a test left behind are released while the
    // window is still open, and only then does it close.
    void TearDown() override {
        GLObjMgrTest::TearDown();
        CloseGLWindow();
    }
    // Starts from -1 because a failed query leaves the value untouched. It then cannot be mistaken
    // for 0, which means that nothing is bound.
    static GLint Binding(GLenum binding) {
        GLint value = -1;
        glGetIntegerv(binding, &value);
        return value;
    }
    // Reads what GL holds rather than what the wrapper claims. The buffer must not be mapped at
    // this point, since GL rejects the read then. The target is unbound afterwards so that later
    // binding checks still see 0.
    static void ReadBack(GLenum target, GLuint name, void* out, int bytes) {
        glBindBuffer(target, name);
        glGetBufferSubData(target, 0, bytes, out);
        glBindBuffer(target, 0);
    }

};

// A dynamic buffer gets its storage when first locked: until then GL holds none for it.
TEST_F(GLBufferTest, AVertexBufferIsAListedGLBufferOfItsSizeAndUsageWithNothingLeftBound) {
    // The static and dynamic buffers differ only in their usage hint and in when storage appears.
    // After one lock and unlock, both must report 96 bytes.
    struct Case {
        bool dynamic;
        GLint usage;
        GLint sizeBeforeALock;
    };
    Case const cases[] = {{false, GL_STATIC_DRAW, 96}, {true, GL_DYNAMIC_DRAW, 0}};
    for (Case const& c : cases) {
        NGLObjectVertexBuffer* buffer = nullptr;
        renderer->CreateVertexBuffer(96, c.dynamic, buffer);
        ASSERT_NE(buffer, nullptr);
        EXPECT_NE(buffer->glName, 0u);
        EXPECT_EQ(buffer->dynamic, c.dynamic);
        EXPECT_TRUE(NGLObjMgr::Contains(buffer));
        EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
        // GL reports a generated name as a buffer only once it has been bound, so this also shows
        // that creation binds the dynamic buffer although it gives it no storage yet.
        EXPECT_TRUE(glIsBuffer(buffer->glName));
        EXPECT_EQ(BufferParameter(GL_ARRAY_BUFFER, buffer->glName, GL_BUFFER_SIZE), c.sizeBeforeALock);
        // Bytes still to be allocated: 96 - 96 = 0 for the static buffer, 96 - 0 = 96 for the
        // dynamic one. The first lock brings this to 0.
        EXPECT_EQ(buffer->pendingBytes, 96 - c.sizeBeforeALock);
        // Offset and size are both 0, yet the storage made for the dynamic buffer is the full 96
        // bytes, as the size check below shows.
        ASSERT_NE(renderer->LockVertexBuffer(buffer, 0, 0, true), nullptr);
        renderer->UnlockVertexBuffer(buffer);
        EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
        EXPECT_EQ(buffer->pendingBytes, 0);
        EXPECT_EQ(BufferParameter(GL_ARRAY_BUFFER, buffer->glName, GL_BUFFER_SIZE), 96);
        EXPECT_EQ(BufferParameter(GL_ARRAY_BUFFER, buffer->glName, GL_BUFFER_USAGE), c.usage);

        // Saved beforehand because the wrapper holding the name is deleted by the next call.
        GLuint const name = buffer->glName;
        renderer->DestroyVertexBuffer(buffer);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_FALSE(glIsBuffer(name));
        EXPECT_EQ(NGLObjMgr::GetCount(), 0);
    }
    NGLObjectVertexBuffer* refused = nullptr;
    // A negative size is refused before anything is listed.
    renderer->CreateVertexBuffer(-4, false, refused);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
}

// The last argument of LockVertexBuffer chooses the access. With true the old contents need not be
// readable; with false the caller can read them and change single bytes.
TEST_F(GLBufferTest, LockingWithDiscardMapsWriteOnlyAndWithoutItReadWrite) {
    NGLObjectVertexBuffer* buffer = nullptr;
    renderer->CreateVertexBuffer(16, true, buffer);
    ASSERT_NE(buffer, nullptr);
    uint8_t const written[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

    void* const discarded = renderer->LockVertexBuffer(buffer, 0, 16, true);
    ASSERT_NE(discarded, nullptr);
    EXPECT_EQ(BufferParameter(GL_ARRAY_BUFFER, buffer->glName, GL_BUFFER_ACCESS), GL_WRITE_ONLY);
    // The mapping stays usable although the buffer is no longer bound, since GL ties it to the
    // buffer object and not to the binding. Unlocking therefore needs only the wrapper.
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
    std::memcpy(discarded, written, sizeof(written));
    renderer->UnlockVertexBuffer(buffer);
    EXPECT_EQ(BufferParameter(GL_ARRAY_BUFFER, buffer->glName, GL_BUFFER_MAPPED), GL_FALSE);

    uint8_t* const kept = static_cast<uint8_t*>(renderer->LockVertexBuffer(buffer, 0, 16, false));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(BufferParameter(GL_ARRAY_BUFFER, buffer->glName, GL_BUFFER_ACCESS), GL_READ_WRITE);
    // The bytes written through the first mapping are visible through the second, so a lock
    // without discard keeps the contents.
    EXPECT_EQ(std::memcmp(kept, written, sizeof(written)), 0);
    // A second lock of a mapped buffer is refused and leaves the first mapping alone.
    EXPECT_EQ(renderer->LockVertexBuffer(buffer, 0, 16, false), nullptr);
    // Written after the refused second lock, so reading 200 back below proves that the first
    // mapping was still live.
    kept[0] = 200;
    renderer->UnlockVertexBuffer(buffer);
    renderer->UnlockVertexBuffer(buffer);  // not mapped: harmless
    // GL raises an error when asked to unmap a buffer that is not mapped. A clean error state
    // therefore shows that the extra unlock never reached it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    uint8_t readBack[16] = {};
    ReadBack(GL_ARRAY_BUFFER, buffer->glName, readBack, 16);
    // Byte 0 changed from 1 to 200, while byte 15 keeps the 16 from the first write, so a partial
    // write leaves the rest alone.
    EXPECT_EQ(readBack[0], 200);
    EXPECT_EQ(readBack[15], 16);
    renderer->DestroyVertexBuffer(buffer);
}

// Checks that the returned pointer already includes the offset, and that a range outside the
// buffer gives null without mapping anything.
TEST_F(GLBufferTest, ALockReturnsTheMappingAtItsOffsetAndRefusesRangesOutsideTheBuffer) {
    NGLObjectVertexBuffer* buffer = nullptr;
    renderer->CreateVertexBuffer(32, false, buffer);
    ASSERT_NE(buffer, nullptr);
    // Offset 8 and size 4 cover bytes 8 to 11. Bytes 7 and 12 lie just outside and are checked as
    // the neighbours that must not change.
    uint8_t* const atEight = static_cast<uint8_t*>(renderer->LockVertexBuffer(buffer, 8, 4, false));
    ASSERT_NE(atEight, nullptr);
    std::memset(atEight, 0xAB, 4);
    renderer->UnlockVertexBuffer(buffer);
    uint8_t readBack[32] = {};
    ReadBack(GL_ARRAY_BUFFER, buffer->glName, readBack, 32);
    EXPECT_NE(readBack[7], 0xAB);
    EXPECT_EQ(readBack[8], 0xAB);
    EXPECT_EQ(readBack[11], 0xAB);
    EXPECT_NE(readBack[12], 0xAB);

    struct Case {
        int offset, size;
    };
    // In a 32-byte buffer: a negative offset, an offset past the end even with size 0, a range
    // ending at 34, and a size of 33 from the start.
    Case const refused[] = {{-1, 4}, {33, 0}, {30, 4}, {0, 33}};
    for (Case const& c : refused) {
        EXPECT_EQ(renderer->LockVertexBuffer(buffer, c.offset, c.size, false), nullptr) << c.offset << "+" << c.size;
        // A refusal must come before the map call or undo it. A buffer left mapped would make the
        // next lock fail for the wrong reason.
        EXPECT_EQ(BufferParameter(GL_ARRAY_BUFFER, buffer->glName, GL_BUFFER_MAPPED), GL_FALSE);
    }
    renderer->DestroyVertexBuffer(buffer);

    NGLObjectVertexBuffer* empty = nullptr;
    // Size 0 is valid for creation, unlike a negative size. The wrapper exists and must be
    // destroyed, but locking it gives null.
    renderer->CreateVertexBuffer(0, false, empty);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(renderer->LockVertexBuffer(empty, 0, 0, false), nullptr);  // nothing to map
    renderer->DestroyVertexBuffer(empty);
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
}

// LockIndexBuffer takes no discard argument, so the mapping is readable as well as writable on
// each call.
TEST_F(GLBufferTest, AnIndexBufferGoesIntoItsOwnerAndIsAlwaysMappedReadWrite) {
    NIndexBuffer owner;
    // Twelve bytes hold six 16-bit indices, enough for the two triangles of one quad.
    renderer->CreateIndexBuffer(12, 0, false, &owner);
    ASSERT_NE(owner.buffer, nullptr);
    // Keeps a direct pointer for the checks below. It dangles once DestroyIndexBuffer has run,
    // which is why the GL name is copied out before that.
    NGLObjectIndexBuffer* const buffer = owner.buffer;
    EXPECT_FALSE(buffer->dynamic);
    EXPECT_TRUE(NGLObjMgr::Contains(buffer));
    EXPECT_EQ(BufferParameter(GL_ELEMENT_ARRAY_BUFFER, buffer->glName, GL_BUFFER_SIZE), 12);
    EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);

    uint16_t* const indices = static_cast<uint16_t*>(renderer->LockIndexBuffer(buffer, 0, 12));
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(BufferParameter(GL_ELEMENT_ARRAY_BUFFER, buffer->glName, GL_BUFFER_ACCESS), GL_READ_WRITE);
    EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    uint16_t const quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices, quad, sizeof(quad));
    renderer->UnlockIndexBuffer(buffer);
    uint16_t readBack[6] = {};
    ReadBack(GL_ELEMENT_ARRAY_BUFFER, buffer->glName, readBack, 12);
    EXPECT_EQ(std::memcmp(readBack, quad, sizeof(quad)), 0);

    GLuint const name = buffer->glName;
    renderer->DestroyIndexBuffer(&owner);
    EXPECT_EQ(owner.buffer, nullptr);
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
}

// Follows one buffer through a device reset and then through the loss of its context, the two
// events that a holder of a wrapper must be able to outlive.
TEST_F(GLBufferTest, BuffersLiveThroughADeviceResetAndAreReleasedAfterTheContextWent) {
    NGLObjectVertexBuffer* buffer = nullptr;
    renderer->CreateVertexBuffer(8, false, buffer);
    ASSERT_NE(buffer, nullptr);
    uint8_t* const bytes = static_cast<uint8_t*>(renderer->LockVertexBuffer(buffer, 0, 8, true));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0x5A, 8);
    renderer->UnlockVertexBuffer(buffer);

    renderer->SetDeviceLost(true);
    int w = kWidth;
    int h = kHeight;
    renderer->Reset(window, w, h);
    // The wrapper, its GL name and the bytes are checked separately: a reset that made a new
    // buffer under the same wrapper could keep the first and still lose the contents.
    EXPECT_TRUE(NGLObjMgr::Contains(buffer));
    EXPECT_TRUE(glIsBuffer(buffer->glName));
    uint8_t readBack[8] = {};
    ReadBack(GL_ARRAY_BUFFER, buffer->glName, readBack, 8);
    EXPECT_EQ(readBack[7], 0x5A);

    // The context goes with the renderer; the holder lets go afterwards and no GL call is made.
    renderer->Deinit();
    // A null context is the state in which the buffer operations skip GL. The wrapper still
    // carries its old name here, but that name no longer refers to anything.
    EXPECT_EQ(renderer->context, nullptr);
    EXPECT_TRUE(NGLObjMgr::Contains(buffer));  // the renderer does not release listed wrappers
    renderer->DestroyVertexBuffer(buffer);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
    NGLObjectVertexBuffer* late = nullptr;
    // After Deinit the renderer behaves as it did before it had a context: creation gives null and
    // lists nothing.
    renderer->CreateVertexBuffer(8, false, late);
    EXPECT_EQ(late, nullptr);
}

}  // namespace
