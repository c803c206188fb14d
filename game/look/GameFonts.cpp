/*
 * Sets up what the game's text and icons are drawn with: material settings, font glyph tables and
 * the cells of two icon sheets. Material constructors record file names and hashed names through
 * one helper, fonts load a glyph table, and the glyph sets turn grid cells into texture
 * coordinates and register them under hashed names. A HUD icon starts out sized as if a cell were
 * one line high; FitToLineHeight then rescales it for the font it is drawn with. The console
 * materials answer the screen-size parameters themselves, so their drawing ignores the window
 * size.
 */
#include "GameFonts.h"

#include "NShaderParamMapping.h"

namespace {

// The seven settings of a HUD material, filled by each constructor.
void Name(NDefaultHUDMaterial* m, char const* shaderFile, char const* shaderName, char const* elementFile, char const* elementName,
          char const* modFile = "mod_white.dds", char const* modName = "__Default_Mod") {
    // These are settings alone; nothing is loaded here. The mod texture arguments default to a
    // white one, so a material that passes none gets "__Default_Mod".
    m->shaderFile = shaderFile;
    m->shaderName = NHashedString(shaderName);
    m->techniqueName = NHashedString("HUD");
    m->elementTextureFile = elementFile;
    m->elementTextureName = NHashedString(elementName);
    m->modTextureFile = modFile;
    m->modTextureName = NHashedString(modName);
}

// The font materials share one shader name and the glyph materials another, so within each group
// the materials differ by their textures and not by their shader.
char const* const kHUDShader = "__VORK_Default_HUD.fxo";
char const* const kFontShaderName = "__Default_Font Shader";
char const* const kGlyphShader = "__VORK_Default_Glyph.fxo";
char const* const kGlyphShaderName = "__Default_Glyph Shader";

// One icon's place on the sheet, measured in cells and not in pixels. Both the constructor and
// FitToLineHeight read these rows, so a changed size reaches the two of them.
struct HUDGlyphRow {
    char const* name;
    int column, row;     // the top-left cell on the 8 x 8 grid
    int width, height;   // in cells
};

// In insertion order.
HUDGlyphRow const kHUDGlyphs[HUDGlyphs::kGlyphCount] = {
    {"empty", 0, 0, 1, 1},      {"heart_full", 1, 0, 1, 1}, {"heart_empty", 2, 0, 1, 1}, {"heart_half", 3, 0, 1, 1},
    {"coin", 4, 0, 1, 1},       {"ammo", 5, 0, 1, 1},       {"bomb", 4, 1, 1, 1},        {"key", 5, 1, 1, 1},
    {"shield_full", 6, 0, 1, 1}, {"shield_half", 7, 0, 1, 1}, {"bar_8", 0, 1, 1, 1},     {"bar_7", 1, 1, 1, 1},
    {"bar_6", 2, 1, 1, 1},      {"bar_5", 3, 1, 1, 1},      {"bar_4", 0, 2, 1, 1},       {"bar_3", 1, 2, 1, 1},
    {"bar_2", 2, 2, 1, 1},      {"bar_1", 3, 2, 1, 1},      {"bar_0", 5, 2, 1, 1},       {"bar_left", 4, 2, 1, 1},
    {"bar_right", 6, 2, 1, 1},  {"axe", 0, 4, 2, 2},        {"knife", 2, 4, 2, 2},       {"threeshot", 4, 4, 2, 2},
    {"spindisc", 6, 4, 2, 2},   {"radial", 0, 6, 2, 2},     {"lancer", 2, 6, 2, 2},      {"wave", 4, 6, 2, 2},
    {"dual", 6, 6, 2, 2},       {"lives", 0, 3, 2, 1},      {"equipped", 2, 3, 1, 1},    {"deco", 3, 3, 2, 1},
    {"deco_left", 5, 3, 1, 1},  {"deco_mid", 6, 3, 1, 1},   {"deco_right", 7, 3, 1, 1},
    // Icons named after items, as the HUD and the save-slot screen ask for them: the sword in hand, and the
    // throwing daggers, drawn as the knife.
    {"sword", 7, 1, 1, 2},      {"dagger", 2, 4, 2, 2},
};
// One eighth of the texture's width or height, since texture coordinates run from 0 to 1 across
// eight cells.
constexpr float kCell = 0.125f;  // one cell of the 8 x 8 sheet

}  // namespace

bool ConsoleScreenHUDMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kInvHalfWidth("invHalfScreenWidth", true);
    static NHashedString const kInvHalfHeight("invHalfScreenHeight", true);
    static NHashedString const kXOffset("xOffset", true);
    static NHashedString const kYOffset("yOffset", true);
    if (mapping != nullptr) {
        NHashedString const name = mapping->name;
        if (name == kInvHalfWidth) {
            // Half of the console's 256 pixels is 128, and half of its 240 lines is 120. The two
            // values must match the picture size GameSceneMaterial gives, or HUD text and icons
            // leave the pixel grid.
            mapping->SetFloat(1.0f / 128.0f);
            return true;
        }
        if (name == kInvHalfHeight) {
            mapping->SetFloat(1.0f / 120.0f);
            return true;
        }
        if (name == kXOffset || name == kYOffset) {
            mapping->SetFloat(0.0f);
            return true;
        }
    }
    // A null mapping also ends up here, so the base class decides what to answer for it.
    return NDefaultHUDMaterial::InformShaderParam(mapping, passName, asker);
}

GameFontMaterial::GameFontMaterial() { Name(this, kHUDShader, kFontShaderName, "PressStart2P_6_Var.dds", "Game Font Texture"); }
DemoHashtagFontMaterial::DemoHashtagFontMaterial() { Name(this, kHUDShader, kFontShaderName, "Structia_40_1024.dds", "FONT_Structia_40_1024"); }
FuturaFontMaterial::FuturaFontMaterial() {
    // The same font texture as the demo caption's, under the same name, but with an overlay as the
    // mod texture in place of the white one.
    Name(this, kHUDShader, kFontShaderName, "Structia_40_1024.dds", "FONT_Structia_40_1024", "qen_font_overlay.dds", "QEN_FONT_MOD_TEX");
}
HUDGlyphsMaterial_Screen::HUDGlyphsMaterial_Screen() { Name(this, kGlyphShader, kGlyphShaderName, "hud_glyphs.dds", "HUD_GLYPHS"); }
GenGlyphsMaterial_Screen::GenGlyphsMaterial_Screen() { Name(this, kGlyphShader, kGlyphShaderName, "gen_pixel.dds", "GEN_BUTTONS_GLYPHS_PIXEL"); }
PSGlyphsMaterial_Screen::PSGlyphsMaterial_Screen() { Name(this, kGlyphShader, kGlyphShaderName, "ps_pixel.dds", "PS_BUTTONS_GLYPHS_PIXEL"); }
XboxGlyphsMaterial_Screen::XboxGlyphsMaterial_Screen() { Name(this, kGlyphShader, kGlyphShaderName, "xbox_pixel.dds", "XBOX_BUTTONS_GLYPHS_PIXEL"); }
StatGlyphsMaterial_Screen::StatGlyphsMaterial_Screen() { Name(this, kGlyphShader, kGlyphShaderName, "stat_glyphs.dds", "STAT_GLYPHS"); }

GameFont::GameFont() : NFont(kEnforce) { LoadFontData(kGlyphTable); }
FuturaFont::FuturaFont() : NFont(kEnforce) { LoadFontData(kGlyphTable); }
// The caption's material draws from the texture of the menu font, so the glyph positions must come
// from that font's table too.
DemoHashtagFont::DemoHashtagFont() : NFont(kEnforce) { LoadFontData(FuturaFont::kGlyphTable); }

// Turns each table row into a glyph. The knife at column 2, row 4, 2 by 2 cells, gets u 0.25, v
// 0.5 and a cell size of 0.25 by 0.25, with a drawn size of 2 by 2 lines until FitToLineHeight
// changes it.
HUDGlyphs::HUDGlyphs() : NGlyphSet(kEnforce) {
    for (HUDGlyphRow const& r : kHUDGlyphs) {
        NGlyph glyph;
        glyph.u = kCell * static_cast<float>(r.column);
        glyph.v = kCell * static_cast<float>(r.row);
        glyph.cellWidth = kCell * static_cast<float>(r.width);
        glyph.cellHeight = kCell * static_cast<float>(r.height);
        glyph.width = static_cast<float>(r.width);
        glyph.height = static_cast<float>(r.height);
        glyph.xOffset = 0.0f;
        glyph.yOffset = 0.0f;
        AddGlyph(glyph, NHashedString(r.name));
    }
}

void HUDGlyphs::FitToLineHeight(int lineHeight) {
    if (lineHeight < 1) return;
    // The share of a line that eight pixels take up. At a line height of 10 it is 0.8, so the
    // two-cell knife becomes 1.6 lines, which is 16 pixels.
    float const perCell = static_cast<float>(kCellPixels) / static_cast<float>(lineHeight);
    for (HUDGlyphRow const& r : kHUDGlyphs) {
        auto* const node = glyphs.find(NHashedString(r.name));
        // A name that is not in the set is passed over and the remaining icons are still fitted.
        if (node == nullptr) continue;
        // The size is worked out from the table and not from the glyph's present size, so calling
        // this again for another font does not compound the scaling. The texture coordinates stay
        // as they were.
        node->value.width = perCell * static_cast<float>(r.width);
        node->value.height = perCell * static_cast<float>(r.height);
    }
}

char const* const StatGlyphs::kNames[StatGlyphs::kGlyphCount] = {"heart", "speed", "jump", "weapon", "shield", "time", "streak", "level"};

// Lays the names out over four columns and two rows, so the order of kNames must follow the sheet.
// Index 5, "time", falls in column 1 of row 1 and gets u 0.25 and v 0.5. Each icon is one line
// high and wide, whatever the font's line height.
StatGlyphs::StatGlyphs() : NGlyphSet(kEnforce) {
    constexpr int kColumns = 4;
    constexpr float kCellWidth = 1.0f / kColumns, kCellHeight = 0.5f;
    for (int i = 0; i < kGlyphCount; ++i) {
        NGlyph glyph;
        glyph.u = kCellWidth * static_cast<float>(i % kColumns);
        glyph.v = kCellHeight * static_cast<float>(i / kColumns);
        glyph.cellWidth = kCellWidth;
        glyph.cellHeight = kCellHeight;
        glyph.width = 1.0f;
        glyph.height = 1.0f;
        glyph.xOffset = 0.0f;
        glyph.yOffset = 0.0f;
        AddGlyph(glyph, NHashedString(kNames[i]));
    }
}
