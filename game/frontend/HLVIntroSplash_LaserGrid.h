#pragma once
// The first picture of every start: five seconds in which a laser-grid landscape with a glowing horizon
// comes into view, the studio's logo and its glow shrink from several times their size into place, a
// short stinger plays, and everything fades out again. Six full-screen quads, each in a render group of
// its own, draw the layers; the splash is the parent informant of their materials and answers the
// camera, the fade colours and the zoom matrices from its clock. Without a renderer (a headless run)
// nothing is drawn, and without the stinger sound nothing is heard; the splash still keeps its time.

#include "NDefaultSplashCinematic.h"
#include "NMatrix.h"
#include "NShaderParamInformant.h"
#include "RZQMaterials.h"

class NMesh;
class NResSensCamera;

class HLVIntroSplash_LaserGrid : public NDefaultSplashCinematic, public NShaderParamInformant {
public:
    // The quads, in drawing order.
    enum EQuad { kBackdrop, kGrid, kHorizon, kGlow, kLogo, kFinalLogo, kQuadCount };

    static constexpr float kTimeLimit = 5.0f;
    static constexpr float kStingerVolume = 0.425f;
    static constexpr char const* kStingerFile = "hlv4.wav";
    static constexpr char const* kStingerName = "HLV Stinger";

    NMesh* meshes[kQuadCount];      // owned; null outside Init..Deinit
    NResSensCamera* camera;         // owned; null outside Init..Deinit
    bool stingerPlayed;
    // The animation runs between the start time and the end margin; a key k (a share of the span)
    // stands for the time startTime + k x span.
    float startTime;
    float endMargin;
    float span;
    float screenFadeKeys[4];
    float meshColorKeys[4];  // "MeshModColor": the landscape
    float logoColorKeys[4];  // "ModColor": the flat logo at the end
    float zoomKeys[2];
    float stingerKey;
    // What the look materials read of the splash: kept in step with the clock and the camera.
    LogoSplashTimeline timeline;

    HLVIntroSplash_LaserGrid();
    ~HLVIntroSplash_LaserGrid() override;

    void Init() override;
    bool Update(float time, float dt) override;  // false once finished
    void Deinit(bool stopped) override;
    // "wvpMat", "worldMat", "camPos", "MeshModColor", "ModColor", "DeferMat_Glow", "DeferMat_Logo"; any
    // other parameter goes to the base, and so stays unanswered.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    float KeyTime(float key) const;  // startTime + key x span
    // The envelope of four keys at elapsed time e: rising over the first two, 1 between, falling over the
    // last two, eased by the smoother step; 0 before the first and after the last.
    float Envelope(float const keys[4], float e) const;
    float ZoomEase(float e) const;  // 0 at the first zoom key, 1 from the second, fastest at the start
    // The zoom of a quad scaled k times about its centre, then lifted by the eased offset.
    NMatrix ZoomMatrix(float startScale, float e) const;

private:
    void ReleaseAll();
};
