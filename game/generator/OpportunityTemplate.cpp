/*
 * Turns definition-file trees into flat vectors of option templates and decides which template
 * roles answer a requested role. ReadOpportunityLists chooses a file for each list, the map's own
 * or the shared one, fetches it from the definition manager and passes its root to
 * ReadOpportunityList, which appends one record per template node. The hashed key names are built
 * once and shared by all reads.
 */
#include "OpportunityTemplate.h"

#include "NDefMgr.h"

namespace {

struct ListNames {
    NHashedString opportunities{"Opportunities"}, opportunity{"Opportunity"}, templ{"Template"};
    NHashedString spawn{"Spawn"}, option{"Option"};
    NHashedString src{"Src"}, count{"Count"}, cost{"Cost"}, role{"Role"}, weight{"Weight"};
    NHashedString tag{"Tag"}, limit{"Limit"};
};

// The function-local static is built on the first call, so the names are hashed then and only
// once.
ListNames const& OpportunityNames() {
    static ListNames const names;
    return names;
}

NString DefinitionFile(NString const& name) { return name + ".ndd"; }

}  // namespace

bool OpportunityRoleMatches(int32_t templateRole, int32_t role) {
    if (templateRole == role) return true;
    // Equal roles have already matched above. A secondary template (2) answers a request for any
    // (3), but a template with no role (0) does not.
    if (role == kRoleAny) return templateRole == kRolePrimary || templateRole == kRoleSecondary;
    if (templateRole == kRoleAny) return role == kRolePrimary || role == kRoleSecondary;
    return false;
}

int32_t ParseOpportunityRole(NString const& text) {
    if (text.EqualsNoCase("any")) return kRoleAny;
    if (text.EqualsNoCase("primary")) return kRolePrimary;
    if (text.EqualsNoCase("secondary")) return kRoleSecondary;
    return kRoleNone;
}

void ReadOpportunityList(NDefFileNode const& node, NUtilVector<OpportunityTemplate>& list) {
    ListNames const& n = OpportunityNames();
    for (NDefFileNodeIter groups(&node, n.opportunities); groups.IsValid(); groups.Next()) {
        for (NDefFileNodeIter ops(groups.Get(), n.opportunity); ops.IsValid(); ops.Next()) {
            for (NDefFileNodeIter it(ops.Get(), n.templ); it.IsValid(); it.Next()) {
                NDefFileNode const& source = *it.Get();
                // A fresh record for each template, so keys absent here fall back to the defaults
                // and not to the previous template's values.
                OpportunityTemplate entry;
                // The key is tested first because DefinitionFile appends ".ndd" to whatever it
                // gets; without the test an absent Src would not stay empty.
                if (source.keys.contains(n.src)) entry.Src = DefinitionFile(source.GetKeyValue(n.src));
                if (source.keys.contains(n.count)) entry.Count = source.GetKeyValue(n.count).ToInt();
                if (source.keys.contains(n.cost)) entry.Cost = source.GetKeyValue(n.cost).ToFloat();
                if (source.keys.contains(n.weight)) entry.Weight = source.GetKeyValue(n.weight).ToFloat();
                if (source.keys.contains(n.role)) entry.Role = ParseOpportunityRole(source.GetKeyValue(n.role));
                for (NDefFileNodeIter spawn(&source, n.spawn); spawn.IsValid(); spawn.Next()) {
                    // Tags are pushed in node order, which matters because the first one is the
                    // spawn's kind.
                    if (spawn.Get()->keys.contains(n.tag)) entry.Tags.push(spawn.Get()->GetKeyValue(n.tag).ToHashedString());
                }
                for (NDefFileNodeIter option(&source, n.option); option.IsValid(); option.Next()) {
                    NDefFileNode const& from = *option.Get();
                    OpportunityOption extra;
                    if (from.keys.contains(n.src)) extra.Src = DefinitionFile(from.GetKeyValue(n.src));
                    if (from.keys.contains(n.cost)) extra.Cost = from.GetKeyValue(n.cost).ToFloat();
                    if (from.keys.contains(n.limit)) extra.Limit = from.GetKeyValue(n.limit).ToInt();
                    // Unlike a spawn node without a tag, an option without a Src is still added,
                    // with Src left empty.
                    entry.Options.push(extra);
                }
                list.push(entry);
            }
        }
    }
}

void ReadOpportunityLists(OpportunityLists& lists, NHashedString map) {
    struct File {
        char const* name;
        NUtilVector<OpportunityTemplate>* list;
    } const files[] = {{"OpList_Treasure", &lists.treasure}, {"OpList_Enemies", &lists.enemies},
                       {"OpList_Rewards", &lists.rewards},   {"OpList_Shops", &lists.shops},
                       {"OpList_Inns", &lists.inns},         {"OpList_Outposts_Vanguard", &lists.vanguard},
                       {"OpList_Outposts_Seeker", &lists.seeker}};
    NDefMgr* const defs = NDefMgr::GetInstance();
    char const* const mapName = map.GetString();
    bool const named = map != gNullHashedString && map != gEmptyHashedString && mapName != nullptr;
    for (File const& file : files) {
        // ReadOpportunityList only appends, so a list that is being reused has to be emptied
        // first.
        file.list->free();
        NHashedString name(DefinitionFile(file.name).text);
        if (named) {
            NHashedString const own(DefinitionFile(NString(file.name) + "_" + mapName).text);
            // Checked file by file, so a map may replace some lists and share the rest.
            if (defs->DefFileExists(own)) name = own;
        }
        ReadOpportunityList(*defs->GetDefFile(name), *file.list);
    }
}
