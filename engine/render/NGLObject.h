#pragma once
// Base of every wrapper around an OpenGL object. The GL side of the renderer never hands raw GL names to
// the rest of the engine: meshes, textures, targets and shaders keep pointers to wrappers, and every
// wrapper is owned by the one list of NGLObjMgr. A destructor frees only the wrapper's own memory and
// never calls GL: the renderer deletes the GL object first, then releases the wrapper, so a wrapper can
// be released safely after its context is gone.

class NGLObject {
public:
    unsigned int glName;  // the GL object's name; 0 where the wrapper holds no GL object of its own

    explicit NGLObject(unsigned int name) : glName(name) {}
    virtual ~NGLObject() {}

    NGLObject(NGLObject const&) = delete;
    NGLObject& operator=(NGLObject const&) = delete;
};
