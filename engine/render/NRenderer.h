#pragma once
// The renderer: the one object through which everything reaches the screen. So far it holds the
// render path's named passes, which the application's settings reach (clear colour, the
// high-performance switch, the final viewport); the GL device, groups, targets and the frame walk
// join it later.

#include "NHashedString.h"
#include "NRTTIBase.h"
#include "NRenderPassInterface.h"
#include "NUtilMap.h"

class NRenderer {
public:
    bool initialised;                                       // set once the device is up; false until then
    NUtilMap<NRenderPassInterface*, NHashedString> passes;  // every named pass; owned

    static NRenderer* GetInstance();   // created on first use
    static void DestroyInstance();     // deletes every pass and the renderer

    // The pass of that name when it exists and is a T, else null.
    template <class T>
    T* GetRenderPass(NHashedString const& name) {
        auto* const node = passes.find(name);
        return node != nullptr ? Cast<T>(node->value) : nullptr;
    }

    // The pass of that name: the existing one when it is a T, null when it is of another class, else a
    // new T entered under the name. A null or empty name is first replaced, in the caller's variable too,
    // by GetAutomaticPassName.
    template <class T>
    T* CreateRenderPass(NHashedString& name) {
        if (name == gNullHashedString || name == gEmptyHashedString) name = GetAutomaticPassName();
        auto* const node = passes.find(name);
        if (node != nullptr) return Cast<T>(node->value);
        T* const pass = new T(kEnforce, name);
        passes.insert(pass, name);
        return pass;
    }

    NHashedString GetAutomaticPassName();               // "__VORK_AUTO_PASS_%08x" with a counter from 0
    void DestroyRenderPass(NHashedString const& name);  // deletes the pass; nothing when the name is unknown

private:
    NRenderer();
    ~NRenderer();
    NRenderer(NRenderer const&) = delete;
    NRenderer& operator=(NRenderer const&) = delete;

    static uint32_t automaticPassCount;  // names handed out so far in this run; a new renderer does not restart it
    static NRenderer* instance;
};
