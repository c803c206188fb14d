#pragma once
// The television picture kept while nothing in it moves. Under a menu that has faded in, over a paused
// game, the set still shakes (the filmic camera) but the picture on the glass does not change: the scene
// (the glass, the casing and the backdrop behind them) is then drawn once, without the shake, into the
// pre-HUD pass's texture, which keeps it, and every frame after only the pre-HUD pass runs over it, reading
// it through the shake worked out as a flat transform (QuenorPreHUDPassMaterial::SetShakeRead). The
// console picture ("Clean Frame", still drawn every frame at the console's size) is read back and compared
// with the one the kept picture shows, and so, while the picture is new, is the composite signal the
// console's passes make of it; once that signal has come out the same on a frame of either parity, those
// passes are left out too. Whatever changes on the console (a tuner ball, a fading trail of the phosphors,
// a signal that alternates between frames) draws the scene again, as does any change of what else feeds
// the picture: the window's size, the menu's, the backdrop's and the camera effects' opacities, the fades,
// any setting, the camera's steady place and angle, the scene's groups shown, and the anti-aliasing
// material.
//
// It watches the renderer's frame (NRenderer::frameWatch): as the frame starts it decides whether the kept
// picture may serve and, if so, takes the shake out of the camera; after the console picture and after the
// composite it hides the passes the kept picture stands in for; as the frame ends it puts back what it
// changed.

#include <cstdint>
#include <vector>

#include "NCamera.h"
#include "NHashedString.h"
#include "NVec4.h"

class QuenorGame;
class NRenderPass_SetTarget;
class NRenderPassInterface;

class TelevisionCopy {
public:
    // What the kept picture was drawn from, besides the composite signal.
    struct Inputs {
        int width = 0, height = 0;
        float menuOpacity = 0.0f, backdropOpacity = 0.0f, filmicOpacity = 0.0f, fadeOut = 0.0f;
        int paletteFade = 0;      // the console palette's fade step
        uint64_t settings = 0;    // every setting's value, hashed
        uint64_t sceneGroups = 0; // the scene's groups and their members shown, hashed
        float view[16] = {};      // the camera's steady view and projection
        void const* preHUDMaterial = nullptr;
        bool operator==(Inputs const& other) const;
    };

    static TelevisionCopy& Get();
    // Watches the renderer's frames for the game (null: stops watching and forgets the picture).
    static void Install(QuenorGame* game);
    // Stops watching when the game watched is this one (a game going away); nothing otherwise.
    static void Uninstall(QuenorGame const* game);

    bool enabled = true;  // false: every frame draws the scene, shaken by the camera

    // The frame drawn last: the kept picture served (the scene left out), or the scene drawn (then kept
    // when the frame could keep it).
    bool servedLastFrame = false;
    bool keptLastFrame = false;
    int servedFrames = 0;  // frames served from the kept picture since Install

    // The projective map that takes a point of the shaken camera's picture (u, v from 0 to 1 each way) to
    // the same point of the steady camera's: ((x.x u + x.y v + x.z) / W, (y.x u + y.y v + y.z) / W), with
    // W = w.x u + w.y v + w.z. Both cameras must stand at one place (the shake only turns and zooms); the
    // identity when they cannot see each other's picture.
    static void ShakeAsPictureTransform(NCamera& shaken, NCamera& steady, NVec4& x, NVec4& y, NVec4& w);
    static uint64_t HashSettings();  // the values of every setting of the current configuration context

private:
    QuenorGame* game = nullptr;
    // Frames whose composite signal came out as the kept one before the console's passes are left out:
    // one of each parity.
    static constexpr int kStillFrames = 2;

    bool candidate = false;  // this frame may keep the picture or be served from it
    bool valid = false;      // the pre-HUD texture holds a picture drawn from keptInputs and keptConsole
    bool cameraSaved = false;
    NCamera savedCamera{60.0f, 1.0f, 1.0f, 2.0f};
    Inputs frameInputs, keptInputs;
    std::vector<uint8_t> console, keptConsole;  // the console picture ("Clean Frame"), this frame's and the kept one's
    std::vector<uint8_t> signal, keptSignal;    // the composite signal, this frame's and the kept one's
    bool consoleKept = false;  // this frame's console picture and inputs are the kept ones
    int stillFrames = 0;       // frames since the picture was kept whose signal came out as the kept one
    std::vector<NRenderPassInterface*> hidden;

    bool IsCandidate();
    void HideAfter(NHashedString const& parent, NHashedString const& child);
    void Serve();  // the scene's passes after the console's hidden for the frame, the menu's backdrop folded where it can be  // the visible passes after child in parent, until the frame ends
    Inputs Gather();
    void Begin();
    void TargetDone(NRenderPass_SetTarget* setter);
    void End();
    void Forget();
};
