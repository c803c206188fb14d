#pragma once
// The owner list of every GL object wrapper. A plain array held in one global, made empty on first use
// by whoever adds or releases a wrapper: adding appends, releasing searches linearly. Wrappers are made
// when shaders and meshes load, never per frame, so the linear search costs nothing that matters.
// Main thread only.

#include "NGLObject.h"
#include "NUtilVector.h"

class NGLObjMgr {
public:
    // A new T wrapping that GL name, appended to the list. T's own fields start empty.
    template <class T>
    static T* CreateObject(unsigned int glName) {
        T* const object = new T(glName);
        AddObject(object);
        return object;
    }

    static void AddObject(NGLObject* object);      // appends the wrapper (the list owns it from now on); null is ignored
    static void ReleaseObject(NGLObject* object);  // removes its first entry (if any) and deletes it; null does nothing
    static bool Contains(NGLObject const* object); // whether the list holds the wrapper; never creates the list
    static int GetCount();                         // wrappers listed; 0 without a list; never creates the list

    static NUtilVector<NGLObject*>* GetInstance();   // the list, made empty on first use
    static NUtilVector<NGLObject*>* PeekInstance();  // the list or null; never creates
    // Frees the list itself, not the wrappers still in it: their holders release them later (the texture
    // and shader managers go after the renderer), which deletes them without making a new list. A wrapper
    // created afterwards starts a new, empty list.
    static void DestroyInstance();

private:
    static NUtilVector<NGLObject*>* objects;
};
