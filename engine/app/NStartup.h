#pragma once
// The start-up object and the splash window. Preinit constructs NStartup first thing and deletes it at
// once: its constructor makes the resources folder the working folder, mounts that folder as the first
// stream source, starts SDL and resets the frame timer. The splash window shows a BMP found through the
// stream sources while the engine loads, until postinit hides it.

class NWindow;

class NStartup {
public:
    static NStartup* GetInstance();  // created on first use (which runs the start-up); the caller deletes it
    ~NStartup();                     // forgets the instance

    // The SDL subsystems without which the program cannot run, and those a machine may lack (no sound
    // device, no force feedback) whose failure is logged and tolerated.
    static unsigned int const kRequiredSubsystems;
    static unsigned int const kOptionalSubsystems;
    static bool StartSDL();  // true when the required subsystems started
    static bool VideoStartFailed();  // SDL's video was asked to start here and could not
    // The environment variable that sets how many threads of its own Mesa's software renderer draws on.
    static constexpr char const* kSoftwareRasterizerThreadsVariable = "LP_NUM_THREADS";
    // Asks Mesa's software renderer to draw on the calling thread (StartSDL does, before the video
    // starts) unless the environment already says how many threads it draws on.
    static void KeepSoftwareRasterizerOnTheGamesThread();

private:
    NStartup();
    NStartup(NStartup const&) = delete;
    NStartup& operator=(NStartup const&) = delete;

    static NStartup* instance;
};

// Shows the BMP of that name (found in packages or folders) centred on display 0 in a borderless window.
// A missing or unreadable image shows nothing.
void ShowSplashScreen(char const* fileName);
void HideSplashScreen();     // hides and deletes the splash window, if any
void DestroySplashScreen();  // deletes the splash window, if any, without hiding it
NWindow* GetSplashWindow();  // the splash window or null
