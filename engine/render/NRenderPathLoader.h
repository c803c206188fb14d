#pragma once
// The render path as data: a definition file whose element tree becomes passes and groups hooked into
// the renderer's root pass. Each element is made by the first registered creator that accepts it; the
// engine's creator knows "pass", "draw", "settarget", "setviewport", "clear", "group", "rendertarget",
// "postquad" and "postmaterial" ("renderable" and "material" are left to a game's creator).
//
// Keys: "Name" (an empty one gets an automatic pass name), "Visible" (only when present), "Anchor" and
// "Location" (a pass inserted into an existing pass instead of the root), "Target" (a set-target pass's
// render target, defined earlier; none means the back buffer), "X" "Y" "W" "H" "N" "F" (a viewport;
// "25%" and "0.25" are the same), "Color" ("#RRGGBB", "#RRGGBBAA", or a configuration variable
// "Section.Name" read through the installed reader) and "Depth" of a clear; "Format", "Width", "Height"
// ("50%" of the screen or pixels), "Mips" and "DepthStencil" of a render target; "Static", "NonVirtual",
// "Width" and "Height" of a post quad; "Class" and "Source" of a post material.
//
// An element that names something missing (an anchor or target that does not exist, a pass name taken
// by a pass of another class, a post quad outside every pass) or that would make the path loop makes
// nothing, with a log line naming the file and the element.

#include "NColor.h"
#include "NHashedString.h"
#include "NUtilVector.h"

class NDefFileNode;
class NMesh;
class NRenderPathAsset;
class NRenderTarget;

// Makes the asset of one element, or declines with null. stack: the assets of the enclosing elements,
// outermost first.
typedef NRenderPathAsset* (*RenderPathAssetCreator)(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack);
// Reads a colour variable of the configuration (section may be the null name); false when there is none.
typedef bool (*RenderPathColorReader)(NHashedString const& section, NHashedString const& name, NColor32& out);

// Makers of the screen-relative targets and quads, which the render assets own (they sit above this
// library and install these at start-up). Without them a relative size makes nothing, with a log line.
typedef NRenderTarget* (*ResSensTargetMaker)(NHashedString const& name, int format, bool mips, bool depthStencil, float scaleX, float scaleY);
typedef NMesh* (*ResSensQuadMaker)(bool nonVirtual, float scaleX, float scaleY);
void SetRenderPathResSensMakers(ResSensTargetMaker targetMaker, ResSensQuadMaker quadMaker);

void RegisterRenderPathAssetCreator(RenderPathAssetCreator creator);  // appended; tried in registration order
void ClearRenderPathAssetCreators();                                  // forgets every creator (tests)
void SetRenderPathColorReader(RenderPathColorReader reader);          // null: colour names read as opaque black

// Loads the file through the stream sources and hooks its unanchored top-level passes into the root
// pass. A missing or damaged file builds nothing and gives false; what that means is the caller's to say.
bool LoadRenderPath(char const* fileName);
// The same for a tree already read (the root is treated like any element).
void BuildRenderPath(NDefFileNode const& root);

NUtilVector<NRenderPathAsset*> BuildRenderPathAssets(NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack);
NRenderPathAsset* CreateRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack);
void AttachRenderPathAsset(NRenderPathAsset* parent, NRenderPathAsset* child);  // the first matching rule; other pairs are ignored
NRenderPathAsset* CreateEngineRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack);

// Value readers of render-path files.
float ReadRenderPathFloat(char const* text);        // "50%" is 0.5; other text as a float (0 when it is none)
NColor32 ReadRenderPathHexColor(char const* text);  // "#RRGGBB[AA]": missing colour bytes 0, missing alpha 255, non-hex digits 0
int ReadRenderTargetFormat(char const* text);       // "XRGB8" 1 ... "R16F" 5 in any case; 0 for anything else
// A width or height: "50%" is relative 0.5; other text is absolute pixels; missing or empty is "100%".
void ReadRenderPathSize(char const* text, bool& relative, float& fraction, int& pixels);
