#pragma once
// The calibration picture's material: the application's calibration texture on a quad over clip space, a
// fixed share of the screen height tall with the picture's own proportions (shrunk on screens narrower
// than 4:3 so that it keeps to the 4:3 layout), raised above the middle, moved with the menus' sideways
// slide and faded with them. The brightness and accessibility pages show it; the final pass's brightness
// and colour settings apply to it like to everything else, which is the point.

#include "NCalibrationImageInterface.h"
#include "NMatrix.h"

class NMenuUnderlay;
class NMesh;
class NTexture;

class NDefaultCalibrationMaterial : public NCalibrationImageInterface {
    N_DECLARE_RTTI(NDefaultCalibrationMaterial, NCalibrationImageInterface)
public:
    NTexture* calibrationTexture;  // one reference of the registry, under "__Default_Calibration Texture"

    NDefaultCalibrationMaterial();
    ~NDefaultCalibrationMaterial() override;

    float GetImageAspectRatio() override;
    // "wvpMat", "OpacityColor", "CalibrationTex"; others up the chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    // The placement for a screen of aspect a, a picture of aspect r, the application's scale s and offset
    // o, and the menus' scroll x.
    static NMatrix Placement(float screenAspect, float imageAspect, float scale, float offset, float scroll);

    // The picture quad with this material in the title-screen render group, hidden; null without a GL
    // device (nothing could draw it). Destroy takes it out of the group and deletes it with its material.
    static NMesh* CreateImage();
    static void DestroyImage(NMesh* image);
    // The panel behind the picture, for a picture of that aspect (0 without one).
    static NMenuUnderlay* CreateFrame(float imageAspect);
    // Where that panel ends at the bottom, in menu units, whatever the picture's aspect.
    static float GetFrameBottom();
    static float GetImageAspect(NMesh const* image);  // 0 without an image
};
