#pragma once
// The engine's four glyph sets. Each only fills its table of fixed cells, so they share one header. The
// three controller sets name their cells alike ("a", "b", "lb", "start" ...), so one text serves every
// pad; the PlayStation sheet adds "touchpad" and "home" and draws "back", "start" and "touchpad" two
// line heights wide. The interface set holds the slider and check-box pieces of the menus.

#include "NGlyphSet.h"

class NXboxGlyphs : public NGlyphSet {
    N_DECLARE_RTTI(NXboxGlyphs, NGlyphSet)
public:
    explicit NXboxGlyphs(EEnforcement enforcement = kEnforce);
};

class NPSGlyphs : public NGlyphSet {
    N_DECLARE_RTTI(NPSGlyphs, NGlyphSet)
public:
    explicit NPSGlyphs(EEnforcement enforcement = kEnforce);
};

class NGenGlyphs : public NGlyphSet {
    N_DECLARE_RTTI(NGenGlyphs, NGlyphSet)
public:
    explicit NGenGlyphs(EEnforcement enforcement = kEnforce);
};

class NUIGlyphs : public NGlyphSet {
    N_DECLARE_RTTI(NUIGlyphs, NGlyphSet)
public:
    explicit NUIGlyphs(EEnforcement enforcement = kEnforce);
};
