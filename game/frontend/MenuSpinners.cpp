#include "MenuSpinners.h"

#include "ConfigVariable.h"
#include "NConfigFile.h"
#include "NLocMgr.h"

NString QuenorMenuText(char const* section, char const* key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString(section), NHashedString(key));
}

bool ToggleConfigBool(NHashedString section, NHashedString key) {
    ConfigVariable* const variable = NConfigFile::GetInstance()->GetVariable(section, key);
    bool const value = variable->value.b == 0;
    variable->value.b = value ? 1 : 0;
    // A bool always differs from its opposite: every flip is news to the variable's listeners.
    ConfigVariable::NotifyChanged(variable);
    return value;
}
