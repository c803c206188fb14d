#include "NPlatformKeyTimes.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

bool EnablePlatformKeyTimes() {
#if defined(SDL_VIDEO_DRIVER_X11)
    char const* const driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
#else
    return false;
#endif
}

bool ReadPlatformEventTime(SDL_Event const& event, uint32_t& time, bool& key) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return false;
    SDL_SysWMmsg const& message = *event.syswm.msg;
    if (message.subsystem != SDL_SYSWM_X11) return false;
    XEvent const& x = message.msg.x11.event;
    if (x.xany.send_event) return false;
    Time stamp = CurrentTime;
    switch (x.type) {
        case KeyPress:
        case KeyRelease: stamp = x.xkey.time; break;
        case ButtonPress:
        case ButtonRelease: stamp = x.xbutton.time; break;
        case MotionNotify: stamp = x.xmotion.time; break;
        case EnterNotify:
        case LeaveNotify: stamp = x.xcrossing.time; break;
        // SDL marks the window with the time of each key press it takes (_NET_WM_USER_TIME); the server's
        // answer comes back at once, which pins the server's clock to ours closely from the first press on.
        case PropertyNotify: stamp = x.xproperty.time; break;
        case SelectionClear: stamp = x.xselectionclear.time; break;
        case SelectionRequest: stamp = x.xselectionrequest.time; break;
        case SelectionNotify: stamp = x.xselection.time; break;
        default: return false;
    }
    if (stamp == CurrentTime) return false;  // "now", no time at all
    time = static_cast<uint32_t>(stamp);
    key = x.type == KeyPress || x.type == KeyRelease;
    return true;
#else
    (void)event;
    (void)time;
    (void)key;
    return false;
#endif
}
