#pragma once
// The creators through which the render path builds the game's CRT look: the post-material creator
// (the render path's "postmaterial" elements name the chain's materials by class) and the
// render-path-asset creator, both appended after the engine's at pre-initialisation.

#include "NHashedString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NDefFileNode;
class NPostMaterial;
class NRenderPathAsset;

// Makes the asset of one render-path element of the game.
typedef NRenderPathAsset* (*GameRenderPathAssetMaker)(NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack);

// The game's own render-path elements by name. The game has none: the render path's elements are all
// the engine's, so nothing fills the table and the creator declines every element.
NUtilMap<GameRenderPathAssetMaker, NHashedString>& GameRenderPathAssetMakers();
NRenderPathAsset* CreateGameRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack);

// The game's post material of the class (the eight classes of the CRT chain that the render path names),
// or null for any other class.
NPostMaterial* CreateGamePostMaterial(NHashedString const& className, NDefFileNode const& node);
