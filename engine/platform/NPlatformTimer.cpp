/*
 * Hands NTimer SDL's performance counter and its frequency as one source.
 */
#include "NPlatformTimer.h"

#include <SDL.h>

#include "NTimer.h"

void InstallSDLCounterSource() { NTimer::SetCounterSource(SDL_GetPerformanceCounter, SDL_GetPerformanceFrequency); }
