// The XML form of definition trees: one element per node, one attribute per key. Text content of
// elements is not part of a tree. The writer escapes '&', '<', '>' and '"' in values, which the
// engine's XML reader decodes, so a tree written as XML reads back with the same values.

#include <string>
#include "NAtomicFile.h"

#include "NDefFileNode.h"
#include "NXMLFile.h"

namespace {

void AppendName(std::string& out, NHashedString const& name) {
    char const* const text = name.GetString();
    if (text != nullptr) out += text;
}

void WriteElement(std::string& out, NDefFileNode const& node, int depth, int flags) {
    bool const compact = (flags & NDefFileNode::kXMLCompact) != 0;
    if (!compact) out.append(static_cast<size_t>(depth), '\t');
    out += '<';
    AppendName(out, node.name);
    for (NUtilMapIter<NString, NHashedString> it(node.keys); it.valid(); it.next()) {
        out += ' ';
        AppendName(out, it.node->key);
        out += "=\"";
        NXMLFile::AppendEscaped(it.node->value, true, out);
        out += '"';
    }
    if (node.children.count > 0 || (flags & NDefFileNode::kXMLNoSelfClosing) != 0) {
        out += '>';
        if (!compact) out += "\r\n";
        for (uint32_t i = 0; i < node.children.count; ++i) WriteElement(out, node.children.data[i], depth + 1, flags);
        if (!compact) out.append(static_cast<size_t>(depth), '\t');
        out += "</";
        AppendName(out, node.name);
        out += '>';
    } else {
        out += " />";
    }
    if (!compact) out += "\r\n";
}

void BuildXML(NDefFileNode const& root, int flags, std::string& out) {
    if ((flags & NDefFileNode::kXMLWriteRoot) != 0) {
        WriteElement(out, root, 0, flags);
        return;
    }
    for (uint32_t i = 0; i < root.children.count; ++i) WriteElement(out, root.children.data[i], 0, flags);
}

}  // namespace

void NDefFileNode::ReadXMLChildren(NUtilVector<NXMLTree*> const& elements) {
    if (elements.count == 0) return;
    // Sized once and filled in place: appending finished children one by one would copy each subtree
    // again whenever the vector grows.
    uint32_t const first = children.count;
    children.setSize(first + elements.count);
    for (uint32_t i = 0; i < elements.count; ++i) {
        NDefFileNode& child = children.data[first + i];
        child = NDefFileNode();
        NXMLTree const* const element = elements[i];
        if (element == nullptr) continue;
        child.name = NHashedString(element->name.text, false);
        child.ReadXMLElement(*element);
    }
}

void NDefFileNode::ReadXMLElement(NXMLTree const& element) {
    for (uint32_t i = 0; i < element.attributes.count; ++i) {
        NXMLAttribute const* const attribute = element.attributes[i];
        if (attribute == nullptr) continue;
        keys.insert(attribute->value, NHashedString(attribute->name.text, false));
    }
    ReadXMLChildren(element.children);
}

bool NDefFile::LoadXML(char const* path, bool plainFile) {
    ClearContent();
    NXMLFile xml;
    if (!xml.LoadXMLFile(path, plainFile)) return false;
    ReadXMLChildren(xml.elements);
    return true;
}

void NDefFile::LoadXMLFromText(char const* text, int length) {
    ClearContent();
    NXMLFile xml;
    xml.ParseXMLText(text, length);
    ReadXMLChildren(xml.elements);
}

void NDefFile::WriteXML(NString& out, int flags) const {
    std::string text;
    BuildXML(*this, flags, text);
    out += NString::FromBytes(text.data(), static_cast<int>(text.size()));
}

bool NDefFile::SaveXML(char const* path, int flags) const {
    if (path == nullptr || path[0] == '\0') return false;
    std::string text;
    BuildXML(*this, flags, text);
    return WriteFileAtomically(path, text.data(), text.size());
}
