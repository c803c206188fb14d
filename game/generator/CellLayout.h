#pragma once
// The room grid layout of one region: which of its half-room cells open into which. All cells start as
// one enclosed open space; floors are laid row by row from the bottom up as runs separated by gaps, each
// run gets a one-way ledge so it can be climbed from below, ledges continue down through open gaps until
// they reach a floor, passages up out of the region get ladders, door rooms get their door cell, and
// loops are broken and dead ends shortened. The exits' openings are not stored: GetCellFlags adds them.

#include "DoorPair.h"
#include "LayoutRegion.h"
#include "NMersenne.h"
#include "NUtilVector.h"

// Replaces the region's cells. regions is the whole map's list, read for what lies across its exits.
void LayOutRegionCells(LayoutRegion& region, NUtilVector<DoorPair> const& doorPairs, NMersenne& generator, NUtilVector<LayoutRegion> const& regions);
