/*
 * Rewrites a definition tree in place by recursive walks that visit the given node and all its
 * descendants. LocalizeDialogTemplate has to run before SubstituteInDialogText, which accepts just
 * the key pattern that localising leaves behind. The substitution walks share ReplaceInKey and
 * ReplaceTokens, and differ in how they choose nodes and keys.
 */
#include "DialogListingTemplates.h"

#include "NLocMgr.h"

namespace {

struct TemplateKeys {
    NHashedString file{"File"}, section{"Section"}, text{"Text"}, noLoc{"NoLoc"}, icon{"Icon"};
};
TemplateKeys const& Keys() {
    static TemplateKeys const keys;
    return keys;
}

void ReplaceTokens(NString& value, DialogTokenMap const& tokens) {
    for (DialogTokenMap::Iter it(tokens); it.valid(); it.next()) {
        NString const& placeholder = it.node->key;
        // Testing first avoids a needless replacement. Entries chain: if "{a}" becomes "{b}" and a
        // later entry maps "{b}" to "x", the value ends as "x".
        if (placeholder.length <= 0 || value.Find(placeholder, 0) < 0) continue;
        value = value.Replace(placeholder, it.node->value);
    }
}

void ReplaceInKey(NDefFileNode& node, NHashedString key, DialogTokenMap const& tokens) {
    // A node without the key is left alone, so the walks can call this on any node and no empty
    // key appears.
    auto* const entry = node.keys.find(key);
    if (entry != nullptr) ReplaceTokens(entry->value, tokens);
}

}  // namespace

void LocalizeDialogTemplate(NDefFileNode& node) {
    TemplateKeys const& k = Keys();
    if (node.keys.contains(k.file) && node.keys.contains(k.section) && node.keys.contains(k.text)) {
        // The lookup reads all three keys, so it must finish before they are removed or
        // overwritten.
        NString const text = NLocMgr::GetInstance()->GetString(node.GetKeyValue(k.file).ToHashedString(false),
                                                               node.GetKeyValue(k.section).ToHashedString(false),
                                                               node.GetKeyValue(k.text).ToHashedString(false));
        node.keys.remove(k.file);
        node.keys.remove(k.section);
        node.SetKeyValueString(k.text, text);
        // Marks the text as final. With "File" and "Section" gone, a second pass skips this node.
        node.SetKeyValueText(k.noLoc, "True");
    }
    for (uint32_t i = 0; i < node.children.count; ++i) LocalizeDialogTemplate(node.children[i]);
}

void SubstituteInNamedNodeKeys(NDefFileNode& node, NUtilVector<NHashedString> const& nodeNames, NUtilVector<NHashedString> const& keyNames,
                               DialogTokenMap const& tokens) {
    if (nodeNames.contains(node.name)) {
        for (uint32_t i = 0; i < keyNames.count; ++i) ReplaceInKey(node, keyNames[i], tokens);
    }
    for (uint32_t i = 0; i < node.children.count; ++i) SubstituteInNamedNodeKeys(node.children[i], nodeNames, keyNames, tokens);
}

void SubstituteInDialogText(NDefFileNode& node, DialogTokenMap const& tokens) {
    TemplateKeys const& k = Keys();
    // While "File" or "Section" remains, "Text" may still be a lookup name, and replacing tokens
    // in it would change which string is found.
    if (!node.keys.contains(k.file) && !node.keys.contains(k.section) && node.keys.contains(k.text) && node.keys.contains(k.noLoc) &&
        node.GetKeyValue(k.noLoc).ToBool()) {
        ReplaceInKey(node, k.text, tokens);
    }
    for (uint32_t i = 0; i < node.children.count; ++i) SubstituteInDialogText(node.children[i], tokens);
}

void SubstituteInIconKeys(NDefFileNode& node, DialogTokenMap const& tokens) {
    ReplaceInKey(node, Keys().icon, tokens);
    for (uint32_t i = 0; i < node.children.count; ++i) SubstituteInIconKeys(node.children[i], tokens);
}

void AppendToNodesNamed(NDefFileNode& node, NHashedString name, NDefFileNode const& insert) {
    // Children are walked before the copy is pushed. If the insert holds a node of the same name,
    // visiting the copy would insert into it again, so the order keeps the growth to one copy per
    // matching node.
    uint32_t const before = node.children.count;
    for (uint32_t i = 0; i < before; ++i) AppendToNodesNamed(node.children[i], name, insert);
    if (node.name == name) node.children.push(insert);
}
