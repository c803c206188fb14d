// The reply XML reader on arbitrary text: it must stop at the terminator whatever construct the text ends
// in, and deep nesting must end the reading rather than the stack.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "NSXMLElement.h"

namespace {

// Every name and text in the tree came from the input, so none is longer than it.
void Check(NSXMLElement const& element, size_t limit, int depth) {
    if (depth > NSXMLElement::kMaxDepth + 1) abort();
    if (static_cast<size_t>(element.Text.length) > limit) abort();
    for (NUtilMapIter<NString, NString> it(element.Attributes); it.valid(); it.next()) {
        if (it.node->key.length == 0 || it.node->value.length == 0) abort();
        if (static_cast<size_t>(it.node->value.length) > limit) abort();
    }
    for (NUtilMapIter<NSXMLElement, NString> it(element.Children); it.valid(); it.next()) {
        if (it.node->key.length == 0) abort();
        Check(it.node->value, limit, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // The reader takes a zero-terminated text: a copy of exactly the input and its terminator.
    std::vector<char> text(size + 1, '\0');
    if (size > 0) memcpy(text.data(), data, size);
    NSXMLElement root;
    root.Parse(text.data());
    Check(root, size, 0);
    if (root.Text.length != 0 || root.Attributes.count != 0) abort();
    NSXMLElement copy;
    copy = root;
    return 0;
}
