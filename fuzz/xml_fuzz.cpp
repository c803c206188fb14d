// The XML reader, writer and strict check on arbitrary text. The reader must stay within the bytes;
// for text the strict check accepts, the writer's output must read back to the same elements and
// attributes (the check exists to promise exactly that).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NDefFileNode.h"
#include "NHashedString.h"
#include "NXMLFile.h"

namespace {

// Names, non-empty attributes (the writer leaves empty ones out) and children, recursively.
void Describe(NUtilVector<NXMLTree*> const& elements, std::string& out) {
    for (uint32_t i = 0; i < elements.count; ++i) {
        NXMLTree const* const e = elements[i];
        out += '<';
        out.append(e->name.text, static_cast<size_t>(e->name.length));
        for (uint32_t a = 0; a < e->attributes.count; ++a) {
            NXMLAttribute const* const attribute = e->attributes[a];
            if (attribute->name.length == 0 || attribute->value.length == 0) continue;
            out += ' ';
            out += std::to_string(attribute->name.length) + ':';
            out.append(attribute->name.text, static_cast<size_t>(attribute->name.length));
            out += std::to_string(attribute->value.length) + ':';
            out.append(attribute->value.text, static_cast<size_t>(attribute->value.length));
        }
        out += '>';
        Describe(e->children, out);
        out += "</>";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    {
        char const* const text = reinterpret_cast<char const*>(data);
        int const length = static_cast<int>(size);
        NXMLFile file;
        file.ParseXMLText(text, length);
        NString written;
        NXMLFile::WriteXMLElementsToString(file.elements, written, 0);

        int line = 0;
        NString error;
        if (NXMLFile::CheckXMLText(text, length, line, error)) {
            NXMLFile back;
            back.ParseXMLText(written.text, written.length);
            std::string before;
            std::string after;
            Describe(file.elements, before);
            Describe(back.elements, after);
            if (before != after) abort();
        }

        NDefFile root;
        root.LoadXMLFromText(text, length);
        NString xml;
        root.WriteXML(xml, NDefFileNode::kXMLWriteRoot);
    }
    NHashedStringTable::DestroyInstance();
    return 0;
}
