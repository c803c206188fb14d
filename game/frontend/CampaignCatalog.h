#pragma once
// The campaigns that can be started and the maps of each, for the selection menus and the title screen:
// campaign definition files ("*.qdd" in any stream source's top folder) read only as far as needed to list
// them and to tell whether each carries the entry data a start needs. Nothing is kept here; the files stay
// cached by the definition manager. Neither list is sorted nor rid of duplicates.

#include "NString.h"
#include "NUtilVector.h"

// One campaign file: its name as the stream sources list it, and whether its "Campaign" / "Metadata" /
// "Entry" node names the map a start enters ("MapName").
struct CampaignCatalogEntry {
    NString fileName;
    bool hasEntryData = false;
};

// One map of a campaign: its name, and whether its "Metadata" / "Entry" node gives both "MapX" and "MapY".
struct MapCatalogEntry {
    NString mapName;
    bool hasEntryData = false;
};

// Appends one entry per campaign file, in the stream manager's order; the list is not emptied first. A file
// that cannot be read, or whose root has no "Campaign" child, is not listed.
void ListCampaignFiles(NUtilVector<CampaignCatalogEntry>& out);
// Appends one entry per "Map" child with a "Name" of the campaign's "Maps" node, in file order; nothing
// when the file is unreadable or has no maps.
void ListCampaignMaps(CampaignCatalogEntry const& campaign, NUtilVector<MapCatalogEntry>& out);
