/*
 * Lists campaign files and their maps by walking definition nodes fetched through the definition
 * manager. A node that is not there is represented by the shared dummy node, which is recognised
 * by its address, and the helpers pass it on so that callers need a single test. The two listings
 * share no state: ListCampaignMaps finds its campaign again from the file name that
 * ListCampaignFiles stored.
 */
#include "CampaignCatalog.h"

#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NHashedString.h"
#include "NStreamMgr.h"

namespace {

// The node's "Metadata" / "Entry" child, or the dummy node.
NDefFileNode const* EntryNode(NDefFileNode const* node) {
    static NHashedString const metadataName("Metadata"), entryName("Entry");
    NDefFileNode const* const metadata = node->GetChildByName(metadataName);
    // Passes the dummy node on at once, so a missing "Metadata" and a missing "Entry" look the
    // same to the caller.
    if (metadata == NDefFileNode::GetDummyNode()) return metadata;
    return metadata->GetChildByName(entryName);
}

NDefFileNode const* CampaignNode(NString const& fileName) {
    static NHashedString const campaignName("Campaign");
    NDefFileNode* const root = NDefMgr::GetInstance()->GetDefFile(NHashedString(fileName.text));
    // A null root is turned into the dummy node here, which spares both listings a separate null
    // test.
    if (root == nullptr || root == NDefFileNode::GetDummyNode()) return NDefFileNode::GetDummyNode();
    return root->GetChildByName(campaignName);
}

}  // namespace

void ListCampaignFiles(NUtilVector<CampaignCatalogEntry>& out) {
    static NHashedString const mapNameKey("MapName");
    NUtilVector<NString> names;
    NStreamMgr::GetInstance()->ListFiles(names, "*.qdd", false);
    for (uint32_t i = 0; i < names.count; ++i) {
        NDefFileNode const* const campaign = CampaignNode(names[i]);
        if (campaign == NDefFileNode::GetDummyNode()) continue;
        NDefFileNode const* const entry = EntryNode(campaign);
        CampaignCatalogEntry listed;
        listed.fileName = names[i];
        // Tests that the key is present, not what it holds: a "MapName" with an empty value still
        // counts.
        listed.hasEntryData = entry != NDefFileNode::GetDummyNode() && entry->keys.contains(mapNameKey);
        out.push(listed);
    }
}

void ListCampaignMaps(CampaignCatalogEntry const& campaign, NUtilVector<MapCatalogEntry>& out) {
    static NHashedString const mapsName("Maps"), mapName("Map"), nameKey("Name"), xKey("MapX"), yKey("MapY");
    NDefFileNode const* const node = CampaignNode(campaign.fileName);
    if (node == NDefFileNode::GetDummyNode()) return;
    NDefFileNode const* const maps = node->GetChildByName(mapsName);
    if (maps == NDefFileNode::GetDummyNode()) return;
    for (NDefFileNodeIter it(maps, mapName); it.IsValid(); it.Next()) {
        NDefFileNode const* const map = it.Get();
        // A map without a name is skipped, while one without entry data is listed with
        // hasEntryData false.
        if (!map->keys.contains(nameKey)) continue;
        NDefFileNode const* const entry = EntryNode(map);
        MapCatalogEntry listed;
        listed.mapName = map->GetKeyValue(nameKey);
        listed.hasEntryData = entry != NDefFileNode::GetDummyNode() && entry->keys.contains(xKey) && entry->keys.contains(yKey);
        out.push(listed);
    }
}
