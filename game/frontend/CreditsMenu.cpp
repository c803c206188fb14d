/*
 * Rolls the credits up the screen as a menu page. The constructor makes the two fonts, reads the
 * sections from the definition file and adds the widgets; from then on an update message draws the
 * roll from the current scroll position and then moves that position up by the frame's time.
 * DrawAndScroll lays the lines out anew on each call, and the y it ends at tells when the roll has
 * passed the top and the page should close. MeasureCentring walks the same sections with the same
 * x positions, so a change to the layout belongs in both.
 */
#include "CreditsMenu.h"

#include <cmath>

#include "FrontEndFonts.h"
#include "FrontEndServices.h"
#include "NBaseGame.h"
#include "NDefMgr.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NOmniButton.h"
#include "NRenderer.h"
#include "NStreamingAudio_NMS.h"
#include "QuenorIntroSequence.h"

namespace {

constexpr float kFourThirds = 4.0f / 3.0f;
constexpr float kLayoutHeight = 768.0f;
constexpr float kShadowOffset = 1.0f;
constexpr int kScrollDown = 1;

void NameFontMaterial(NDefaultHUDMaterial* m, char const* texture, char const* textureName) {
    m->shaderFile = "__VORK_Default_HUD.fxo";
    m->shaderName = NHashedString("__Default_Font Shader");
    m->techniqueName = NHashedString("HUD");
    m->elementTextureFile = texture;
    m->elementTextureName = NHashedString(textureName);
    m->modTextureFile = "mod_white.dds";
    m->modTextureName = NHashedString("__Default_Mod");
}

NString const& TextOf(NDefFileNode const* node) { return node->GetKeyValue(NHashedString("Text")); }

// Falls back to 4:3 when there is no game or no valid aspect, for which TopEdge gives 0.
float ScreenAspect() {
    NBaseGame const* const game = NBaseGame::GetInstance();
    return game != nullptr && game->GameAspect > 0.0f ? game->GameAspect : kFourThirds;
}

}  // namespace

// The material's texture and the font's glyph data carry the same file stem, regular with regular
// and bold with bold; the glyph rectangles fit just the texture they were made for, so they are
// changed together.
CreditsFontMaterial::CreditsFontMaterial() { NameFontMaterial(this, "OpenSans_36_1024.dds", "FONT_OpenSans_36_1024"); }
CreditsBoldFontMaterial::CreditsBoldFontMaterial() { NameFontMaterial(this, "OpenSansBold_36_1024.dds", "FONT_OpenSansBold_36_1024"); }
CreditsFont::CreditsFont() : NFont(kEnforce) { LoadFontData("OpenSans_36_1024.uv"); }
CreditsBoldFont::CreditsBoldFont() : NFont(kEnforce) { LoadFontData("OpenSansBold_36_1024.uv"); }

CreditsMenu::CreditsMenu(bool followFade)
    : scroll(0.0f), regular(nullptr), bold(nullptr), closing(false), followMenuFade(followFade), centring(0.0f), centringMeasured(false) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    NBaseGame const* const game = NBaseGame::GetInstance();
    // Without a renderer or a game both fonts stay null. The page still works then: QueueLine
    // draws nothing, and the roll keeps its timing from the line heights.
    if (renderer != nullptr && game != nullptr) {
        regular = MakeScreenFont<CreditsFont, CreditsFontMaterial>(renderer, game->GetMenuGroupName());
        bold = MakeScreenFont<CreditsBoldFont, CreditsBoldFontMaterial>(renderer, game->GetMenuGroupName());
    }
    scroll = StartY();
    ReadSections(NHashedString(kFileName), sections);
    // Back where every page has it, selected as the page opens: the way out of the roll, as on the others.
    // Up and Down stay on it (the click target below covers the screen and is no row).
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("OptionsMenu", "Back"), "Back");
    for (int& link : back->links) link = 0;
    NMenuPageLayout::AddBackPanel(this, back);
    NOmniButton* const skip = new NOmniButton();
    skip->id = NHashedString("SkipCredits");
    AddButton(skip);
}

// Runs however the page was closed, at the end of the roll or by the player. The service functions
// are optional, hence the null tests, and the music override is lifted whether or not the tune was
// still playing.
CreditsMenu::~CreditsMenu() {
    FrontEndServices const& links = GetFrontEndServices();
    NStreamingAudio_NMS* const tunes = links.getTunePlayer != nullptr ? links.getTunePlayer() : nullptr;
    if (tunes != nullptr && tunes->IsTunePlaying(QuenorIntroSequence::TuneName())) tunes->StopTune(QuenorIntroSequence::TuneName());
    // The ending's tune, which the game left alone while it played under the roll, is over.
    if (links.setMusicOverride != nullptr) links.setMusicOverride(false);
    ReleaseFonts();
}

void CreditsMenu::ReleaseFonts() {
    DeleteScreenFont(regular);
    DeleteScreenFont(bold);
}

// Puts the bottom of the first heading exactly on kRollBottom, where LineOpacity is 0, so the roll
// starts unseen and fades in as it climbs.
float CreditsMenu::StartY() { return kRollBottom - kLineHeight; }

// The layout's y of the screen's upper edge. On a screen narrower than 4:3 more than 768 units are
// visible, half of the surplus above 0: at 5:4 that is 819.2 units, so the edge is at -25.6. The
// negated test also sends an aspect that is not a number to 0.
float CreditsMenu::TopEdge(float aspect) {
    if (!(aspect > 0.0f) || aspect >= kFourThirds) return 0.0f;
    return -((kFourThirds / aspect * kLayoutHeight - kLayoutHeight) * 0.5f);
}

// Empties the list first, so a file that is missing or has no "Credits" node leaves no sections
// rather than old ones.
void CreditsMenu::ReadSections(NHashedString const& fileName, NUtilVector<CreditsSection>& out) {
    out.free();
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(fileName);
    NDefFileNode const* const credits = root != nullptr ? root->GetChildByName(NHashedString("Credits")) : nullptr;
    if (credits == nullptr || credits->dummy != 0) return;
    for (NDefFileNodeIter s(credits, NHashedString("Section")); s.IsValid(); s.Next()) {
        NDefFileNode const* const node = s.Get();
        CreditsSection section;
        section.heading = TextOf(node);
        // Entries are gathered by kind, not in the order of the file: a section shows its credits,
        // then its two-column blocks, then its footers, even if the file mixes them.
        for (NDefFileNodeIter c(node, NHashedString("Credit")); c.IsValid(); c.Next()) section.credits.push(TextOf(c.Get()));
        for (NDefFileNodeIter b(node, NHashedString("TwoColumn")); b.IsValid(); b.Next()) {
            CreditsTwoColumnBlock block;
            for (NDefFileNodeIter l(b.Get(), NHashedString("Left")); l.IsValid(); l.Next()) block.left.push(TextOf(l.Get()));
            for (NDefFileNodeIter r(b.Get(), NHashedString("Right")); r.IsValid(); r.Next()) block.right.push(TextOf(r.Get()));
            section.blocks.push(block);
        }
        for (NDefFileNodeIter f(node, NHashedString("Footer")); f.IsValid(); f.Next()) section.footers.push(TextOf(f.Get()));
        out.push(section);
    }
}

// Draws nothing for a null font or an empty text. The caller advances y all the same, so an empty
// credit serves as a blank line.
void CreditsMenu::QueueLine(NFont* font, NString const& text, float x, float y, NColor32 colour, float wrapWidth, float maxHeight) {
    if (font == nullptr || text.length <= 0) return;
    font->QueueShadowedString(text.text, text.length, colour, colour, false, x, y, 1.0f, 1.0f, wrapWidth, maxHeight, 1.0f, kShadowOffset, kShadowOffset);
}

// Finds the leftmost start and the rightmost end of all the texts and returns the shift that makes
// the margins on both sides equal. The positions passed to reach have to match those in
// DrawAndScroll.
float CreditsMenu::MeasureCentring() const {
    if (regular == nullptr || bold == nullptr) return 0.0f;
    // The extent starts inside out, so the first text sets both sides; if there is no text at all,
    // right stays below left and the shift is 0.
    float left = kLayoutWidth;
    float right = 0.0f;
    auto const reach = [&left, &right](NFont* font, NString const& text, float x, float wrapWidth) {
        if (text.length <= 0) return;
        NString measured = text;  // the layout writes its line breaks into the text it reads
        float width = 0.0f, height = 0.0f;
        if (wrapWidth > 0.0f) {
            // A wrapped text's width is that of its longest line as wrapped, not the width it may wrap at.
            font->LayoutString(measured.text, measured.charCount, &width, &height, true, 1.0f, 1.0f, wrapWidth, kFooterMaxHeight, 1.0f);
            // Relies on the call above having written its line breaks into the copy; each piece is
            // then measured unwrapped and the widest one counts.
            NUtilVector<NString> lines;
            measured.Split("\n", lines);
            width = 0.0f;
            for (uint32_t i = 0; i < lines.count; ++i) {
                float lineWidth = 0.0f, lineHeight = 0.0f;
                if (lines[i].length > 0) font->LayoutString(lines[i].text, lines[i].charCount, &lineWidth, &lineHeight, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
                width = lineWidth > width ? lineWidth : width;
            }
        } else {
            font->LayoutString(measured.text, measured.charCount, &width, &height, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        }
        left = x < left ? x : left;
        right = x + width > right ? x + width : right;
    };
    for (uint32_t i = 0; i < sections.count; ++i) {
        CreditsSection const& s = sections[i];
        reach(bold, s.heading, kHeadingX, 0.0f);
        for (uint32_t c = 0; c < s.credits.count; ++c) reach(regular, s.credits[c], kLineX, 0.0f);
        for (uint32_t b = 0; b < s.blocks.count; ++b) {
            for (uint32_t l = 0; l < s.blocks[b].left.count; ++l) reach(regular, s.blocks[b].left[l], kLineX, 0.0f);
            for (uint32_t r = 0; r < s.blocks[b].right.count; ++r) reach(regular, s.blocks[b].right[r], kRightColumnX, 0.0f);
        }
        for (uint32_t f = 0; f < s.footers.count; ++f) reach(regular, s.footers[f], kLineX, kFooterWidth);
    }
    if (right <= left) return 0.0f;
    // Whole units, so that the text stays on the pixel grid it was laid out on.
    return std::floor((kLayoutWidth - right - left) * 0.5f);
}

// Between the two ends the opacity is linear: a line whose bottom is a quarter of kRollFade above
// kRollBottom gets 0.25.
float CreditsMenu::LineOpacity(float y, float height) {
    // Fully shown once its bottom is a fade's length above the end of the roll, gone at that end.
    float const share = (kRollBottom - (y + height)) / kRollFade;
    return share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
}

float CreditsMenu::DrawAndScroll(float dt, float topEdge) {
    // Measured once, at the first drawing that has both fonts, because it lays out the text of the
    // whole roll; the sections are not changed after the constructor.
    if (!centringMeasured && regular != nullptr && bold != nullptr) {
        centring = MeasureCentring();
        centringMeasured = true;
    }
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    float const opacity = menus != nullptr ? menus->GetMenuOpacity() : 1.0f;
    // The menu's own fade, held between 0 and 1, is multiplied by the line's: with both at 0.5 the
    // alpha is 63.75, cut to 63.
    float const alpha = 255.0f * (opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity);
    // A line rises into view above Back's panel, never over it.
    auto colour = [alpha](float top, float height) { return NColor32(255, 255, 255, static_cast<uint8_t>(alpha * LineOpacity(top, height))); };
    // From here y runs through the whole roll, including lines beyond the edges of the screen,
    // since the value it ends with decides when the page closes.
    float y = scroll;
    for (uint32_t i = 0; i < sections.count; ++i) {
        CreditsSection const& s = sections[i];
        QueueLine(bold, s.heading, kHeadingX + centring, y, colour(y, kLineHeight), 0.0f, 0.0f);
        y += kLineHeight;
        for (uint32_t c = 0; c < s.credits.count; ++c, y += kLineHeight) {
            QueueLine(regular, s.credits[c], kLineX + centring, y, colour(y, kLineHeight), 0.0f, 0.0f);
        }
        for (uint32_t b = 0; b < s.blocks.count; ++b) {
            CreditsTwoColumnBlock const& block = s.blocks[b];
            for (uint32_t l = 0; l < block.left.count; ++l) {
                float const top = y + kLineHeight * static_cast<float>(l);
                QueueLine(regular, block.left[l], kLineX + centring, top, colour(top, kLineHeight), 0.0f, 0.0f);
            }
            for (uint32_t r = 0; r < block.right.count; ++r) {
                float const top = y + kLineHeight * static_cast<float>(r);
                QueueLine(regular, block.right[r], kRightColumnX + centring, top, colour(top, kLineHeight), 0.0f, 0.0f);
            }
            // Both columns start at the same y, so the block is as tall as its longer one: 3 names
            // on the left and 5 on the right advance the roll by 5 lines.
            uint32_t const rows = block.left.count > block.right.count ? block.left.count : block.right.count;
            y += kLineHeight * static_cast<float>(rows);
        }
        for (uint32_t f = 0; f < s.footers.count; ++f) {
            // Measured without writing breaks into the text (a copy: the layout reads a writable text).
            float height = kLineHeight;
            // A footer may wrap over several lines, so its real height is needed to place what
            // follows. An empty one, or one without a font, counts as a single line.
            if (regular != nullptr && s.footers[f].length > 0) {
                NString measured = s.footers[f];
                float width = 0.0f;
                regular->LayoutString(measured.text, measured.charCount, &width, &height, false, 1.0f, 1.0f, kFooterWidth, kFooterMaxHeight, 1.0f);
            }
            // The opacity is taken from the full wrapped height, so a footer of several lines
            // fades as one piece and not line by line.
            QueueLine(regular, s.footers[f], kLineX + centring, y, colour(y, height), kFooterWidth, kFooterMaxHeight);
            y += height;
        }
        // One blank line after each section; after the last one it delays the closing by the same
        // distance.
        y += kLineHeight;
    }
    // Moves after drawing, so the new position shows in the next frame. Scaling by dt keeps the
    // speed the same at any frame rate.
    scroll -= kScrollSpeed * dt;
    // The flag makes this request go out once, although updates may still arrive while the menu
    // closes. With no sections y is simply the scroll position, so an empty roll closes the page
    // after climbing from its start to the top edge.
    if (y < topEdge && !closing) {
        closing = true;
        if (NMenuMgr* const mgr = NMenuMgr::PeekInstance()) mgr->CloseMenu(kScrollDown);
    }
    return y;
}

void CreditsMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgUpdate) {
        NBaseGame const* const game = NBaseGame::GetInstance();
        // Without a game the time step is 0: the roll is drawn but stands still.
        DrawAndScroll(game != nullptr ? game->frameDelta : 0.0f, TopEdge(ScreenAspect()));
    } else if (*kind == kMenuMsgAccept) {
        // The selected button is not examined, so accepting on Back and clicking the screen-wide
        // button both end the credits.
        if (NMenuMgr* const mgr = NMenuMgr::PeekInstance()) mgr->CloseMenu(kScrollDown);
    }
}

// The filmic backdrop is fully opaque whatever the menu's fade. The other one follows the fade if
// the page was constructed to do so; otherwise, or without a menu manager, the value passed in
// stays as it is.
void CreditsMenu::OverrideBackdropOpacity(float& value, bool filmic) {
    if (filmic) value = 1.0f;
    else if (followMenuFade) value = NMenuMgr::PeekInstance() != nullptr ? NMenuMgr::PeekInstance()->GetMenuOpacity() : value;
}

void CreditsMenu::OverrideXOffset(float& value) { value = 0.0f; }

// True just while the menus lie over play; without a menu manager the picture below is not hidden.
bool CreditsMenu::HidesPictureBelow() const {
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    return menus != nullptr && menus->IsOverPlay();
}
