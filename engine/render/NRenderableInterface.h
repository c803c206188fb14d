#pragma once
// Something a render group draws, with the material it is drawn with. A renderable either is a
// template (shared geometry) or an instance of one; what it draws and how joins it with meshes.

#include "NRenderPathAsset.h"

class NMaterialInterface;

class NRenderableInterface : public NRenderPathAsset {
    N_DECLARE_RTTI(NRenderableInterface, NRenderPathAsset)
public:
    bool visible;                  // true at construction
    NMaterialInterface* material;  // may be replaced directly; the old one is then the caller's to delete. Not owned

    explicit NRenderableInterface(EEnforcement enforcement) : NRenderPathAsset(enforcement), visible(true), material(nullptr) {}
    ~NRenderableInterface() override {}

    virtual NMaterialInterface* GetMaterial() const { return material; }  // null when it has none
    virtual NRenderableInterface* GetInstance() { return nullptr; }      // a template has no instance
    virtual NRenderableInterface* GetTemplate() { return this; }
};
