// The INI form of definition trees: one child of the root per section, in the sections' hashed
// order, holding the section's entries as keys. There is no INI writer for trees.

#include "NDefFileNode.h"
#include "NINIFile.h"

namespace {

void AppendSections(NDefFileNode& root, NINIFile const& ini) {
    if (ini.sections.count == 0) return;
    uint32_t index = root.children.count;
    root.children.setSize(index + ini.sections.count);
    for (NUtilMapIter<NUtilMap<NString, NHashedString>, NHashedString> it(ini.sections); it.valid(); it.next(), ++index) {
        NDefFileNode& child = root.children.data[index];
        child = NDefFileNode();
        child.name = it.node->key;
        child.keys = it.node->value;
    }
}

}  // namespace

bool NDefFile::LoadINI(char const* path, bool plainFile) {
    ClearContent();
    NINIFile ini;
    if (!ini.Load(path, plainFile, false, false)) return false;
    AppendSections(*this, ini);
    return true;
}

void NDefFile::LoadINIFromText(char const* text, int length) {
    ClearContent();
    NINIFile ini;
    ini.LoadFromMemory(text, length, false, false);
    AppendSections(*this, ini);
}
