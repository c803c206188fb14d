#pragma once
// The times the platform itself gives its key events. SDL stamps every event with its own clock when the
// program pumps it, so a press and its release that both came between two pumps get one time: at a few
// frames a second a short press would read as a press and release in the same instant. X11 stamps each
// key event (and the pointer's, the window properties' and the selections') with the server's time, and
// SDL hands the X event over (an SDL_SYSWMEVENT, queued just before the event SDL makes of it) when asked
// to. SDL gives no such time on other platforms; there the key events keep SDL's time.

#include <cstdint>

union SDL_Event;

// Asks SDL for the platform's own events where they carry their times (X11); call once SDL's video is
// up. True when such times will come.
bool EnablePlatformKeyTimes();
// For an SDL_SYSWMEVENT that holds a platform event stamped with the platform's time (the platform's
// milliseconds): that time into time, whether it is a key press or release into key, and true; false for
// every other event, and for one another program sent (its time is whatever that program wrote).
bool ReadPlatformEventTime(SDL_Event const& event, uint32_t& time, bool& key);
