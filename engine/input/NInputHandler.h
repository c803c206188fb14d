#pragma once
// The input handler: owner of the raw input state. So far it holds the mouse sensitivity that the
// application's settings set; devices, key states and their per-frame update join it later.

class NInputHandler {
public:
    float mouseSensitivity;  // factor on mouse-motion bindings; 1.0 at construction

    static NInputHandler* GetInstance();  // created on first use
    static void DestroyInstance();        // deletes the handler; nothing when there is none

private:
    NInputHandler();
    ~NInputHandler();
    NInputHandler(NInputHandler const&) = delete;
    NInputHandler& operator=(NInputHandler const&) = delete;

    static NInputHandler* instance;
};
