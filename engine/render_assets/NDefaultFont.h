#pragma once
// The engine's default font: an NFont reading "Font_Tahoma_8_256.uv", which the build bakes (with its
// sheet "Font_Tahoma_8_256.dds") from a free font Debian ships. The application makes three of them, for
// its HUD, menu and console render groups.

#include "NFont.h"

class NDefaultFont : public NFont {
    N_DECLARE_RTTI(NDefaultFont, NFont)
public:
    static constexpr char const* kGlyphTableFile = "Font_Tahoma_8_256.uv";

    explicit NDefaultFont(EEnforcement enforcement = kEnforce) : NFont(enforcement) { LoadFontData(kGlyphTableFile); }
};
