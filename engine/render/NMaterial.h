#pragma once
// A material template: its default technique and per-pass techniques (techniques belong to their
// shader), and the count of instances attached. Concrete materials load their shader in their
// constructor, pick a technique with SetTechnique, answer their parameters in InformShaderParam and
// release the shader in their destructor.
//
// A shader that is deleted while a material still points at one of its techniques takes the technique
// away from the material first (ForgetShader), so a draw never reaches a freed technique.

#include "NMaterialInterface.h"
#include "NUtilMap.h"

class NShader;

class NMaterial : public NMaterialInterface {
    N_DECLARE_RTTI(NMaterial, NMaterialInterface)
public:
    NTechnique* defaultTechnique;                     // not owned; null at construction
    NUtilMap<NTechnique*, NHashedString> passTechniques;  // render-pass name -> technique; not owned
    int instanceCount;

    explicit NMaterial(EEnforcement enforcement);
    ~NMaterial() override;

    NTechnique* GetTechniqueForPass(NHashedString pass) override;  // the pass's entry, else the default (may be null)
    void FlushParams() override;  // the default technique's shader, then every pass technique's shader in key order
    NMaterialInst* GetInstance() override { return nullptr; }
    NMaterial* GetTemplate() override { return this; }
    NCloneable* Clone() override;  // the same pass entries, no default technique, no instances
    virtual void OnFirstInstanceAttached(NMaterialInst* instance);  // empty
    virtual void OnLastInstanceDetached(NMaterialInst* instance);   // empty

    // The shader's technique of that name becomes the default and is returned; null, default unchanged,
    // when the shader (or the technique) is missing.
    NTechnique* SetTechnique(NShader* shader, NHashedString technique);
    void SetTechniqueForPass(NShader* shader, NHashedString technique, NHashedString pass);  // nothing when missing
    void ClearPassTechniques();
    NMaterialInst* CreateInstance();  // attached to this material; the caller owns it
    void AttachInstance(NMaterialInst* instance);
    void DetachInstance(NMaterialInst* instance);

    // Every material drops the techniques of the shader (called before the shader is deleted).
    static void ForgetShader(NShader* shader);
};
