#pragma once
// The sine the engine's sways and shakes have always used: a 256-entry table of sin(2 pi i / 256) with
// linear interpolation between neighbouring entries, so that a step sway or a shake direction comes out
// the same on every machine.

// sin(angle) from the table; an angle that is not finite (or too large to index) gives 0.
float TableSine(float angle);
// The cosine as the sine of angle + pi / 2.
float TableCosine(float angle);
