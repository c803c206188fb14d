#pragma once
// The game's text and icons: three fonts (the in-game font on the console's pixel grid, the menu font
// and the demo caption's font), the HUD icon set, and the screen-space materials they draw with. The
// in-game font and the glyph materials report the console's own 256 by 240 screen, so HUD text and
// icons sit on its pixel grid (and pass through the simulated television with the rest of the picture).

#include "NDefaultHUDMaterial.h"
#include "NFont.h"
#include "NGlyphSet.h"

// ---- Materials ----------------------------------------------------------------------------------------

// A HUD material whose screen is the console's: "invHalfScreenWidth" 1/128, "invHalfScreenHeight" 1/120
// and no offsets at any window size; other names go to NDefaultHUDMaterial.
class ConsoleScreenHUDMaterial : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(ConsoleScreenHUDMaterial, NDefaultHUDMaterial)
public:
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class GameFontMaterial : public ConsoleScreenHUDMaterial {
    N_DECLARE_RTTI(GameFontMaterial, ConsoleScreenHUDMaterial)
public:
    GameFontMaterial();
};

class DemoHashtagFontMaterial : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(DemoHashtagFontMaterial, NDefaultHUDMaterial)
public:
    DemoHashtagFontMaterial();
};

class FuturaFontMaterial : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(FuturaFontMaterial, NDefaultHUDMaterial_Menu)
public:
    FuturaFontMaterial();
};

class HUDGlyphsMaterial_Screen : public ConsoleScreenHUDMaterial {
    N_DECLARE_RTTI(HUDGlyphsMaterial_Screen, ConsoleScreenHUDMaterial)
public:
    HUDGlyphsMaterial_Screen();
};

class GenGlyphsMaterial_Screen : public ConsoleScreenHUDMaterial {
    N_DECLARE_RTTI(GenGlyphsMaterial_Screen, ConsoleScreenHUDMaterial)
public:
    GenGlyphsMaterial_Screen();
};

class PSGlyphsMaterial_Screen : public ConsoleScreenHUDMaterial {
    N_DECLARE_RTTI(PSGlyphsMaterial_Screen, ConsoleScreenHUDMaterial)
public:
    PSGlyphsMaterial_Screen();
};

class XboxGlyphsMaterial_Screen : public ConsoleScreenHUDMaterial {
    N_DECLARE_RTTI(XboxGlyphsMaterial_Screen, ConsoleScreenHUDMaterial)
public:
    XboxGlyphsMaterial_Screen();
};

class StatGlyphsMaterial_Screen : public ConsoleScreenHUDMaterial {
    N_DECLARE_RTTI(StatGlyphsMaterial_Screen, ConsoleScreenHUDMaterial)
public:
    StatGlyphsMaterial_Screen();
};

// ---- Fonts ----------------------------------------------------------------------------------------------

class GameFont : public NFont {
    N_DECLARE_RTTI(GameFont, NFont)
public:
    static constexpr char const* kGlyphTable = "PressStart2P_6_Var.uv";
    GameFont();
};

class FuturaFont : public NFont {
    N_DECLARE_RTTI(FuturaFont, NFont)
public:
    static constexpr char const* kGlyphTable = "Structia_40_1024.uv";
    FuturaFont();
};

class DemoHashtagFont : public NFont {
    N_DECLARE_RTTI(DemoHashtagFont, NFont)
public:
    DemoHashtagFont();
};

// ---- The HUD icons ----------------------------------------------------------------------------------------

// The game's HUD icons ("hud_glyphs.dds", a sheet of 8 by 8 cells): hearts, coins, ammunition, bombs, keys,
// shields, the bar gauge's segments, the eight weapons, the sword and frame decorations. Registered as family
// "hud".
class HUDGlyphs : public NGlyphSet {
    N_DECLARE_RTTI(HUDGlyphs, NGlyphSet)
public:
    static constexpr int kGlyphCount = 37;
    static constexpr int kCellPixels = 8;  // one cell of the sheet is eight console pixels
    HUDGlyphs();
    // A glyph's size counts in line heights of the font drawing it: each icon is sized so that a cell
    // stays eight pixels in a font of that line height, not stretched to a whole line. Nothing for a
    // line height below 1 (a font without its glyph table).
    void FitToLineHeight(int lineHeight);
};

// The stat icons ("stat_glyphs.dds", 4 by 2 cells of 10 pixels, one line of the in-game font square):
// "heart", "speed", "jump", "weapon", "shield", "time", "streak" and "level", for texts that speak of a
// character's or a journey's figures ("<img>stat:heart<img> 3"). Registered as family "stat".
class StatGlyphs : public NGlyphSet {
    N_DECLARE_RTTI(StatGlyphs, NGlyphSet)
public:
    static constexpr int kGlyphCount = 8;
    static char const* const kNames[kGlyphCount];  // in sheet order, left to right, then the second row
    StatGlyphs();
};
