#pragma once
// Puts SDL's performance counter behind every NTimer (gTimer included). Start-up calls it before the
// first reset of gTimer; until then timers read the core's default clock.

void InstallSDLCounterSource();
