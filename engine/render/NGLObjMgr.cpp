#include "NGLObjMgr.h"

NUtilVector<NGLObject*>* NGLObjMgr::objects = nullptr;

NUtilVector<NGLObject*>* NGLObjMgr::GetInstance() {
    if (objects == nullptr) objects = new NUtilVector<NGLObject*>();
    return objects;
}

NUtilVector<NGLObject*>* NGLObjMgr::PeekInstance() { return objects; }

void NGLObjMgr::AddObject(NGLObject* object) {
    if (object == nullptr) return;
    GetInstance()->push(object);
}

void NGLObjMgr::ReleaseObject(NGLObject* object) {
    if (object == nullptr) return;
    // After the list was destroyed at shutdown, holders still release their wrappers; a list made again
    // for that would only be left behind at exit, so none is made.
    if (objects != nullptr) objects->eraseElement(object);
    // A wrapper that is not listed is still the caller's to free.
    delete object;
}

bool NGLObjMgr::Contains(NGLObject const* object) {
    if (objects == nullptr || object == nullptr) return false;
    for (uint32_t i = 0; i < objects->count; ++i) {
        if ((*objects)[i] == object) return true;
    }
    return false;
}

int NGLObjMgr::GetCount() { return objects != nullptr ? static_cast<int>(objects->count) : 0; }

void NGLObjMgr::DestroyInstance() {
    delete objects;
    objects = nullptr;
}
