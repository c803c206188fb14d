#include "NPreHUDPassMaterial.h"

NPreHUDPassMaterial::NPreHUDPassMaterial(int level)
    : NPostMaterial(kEnforce), antiAliasLevel(level < 0 ? 0 : level > kMaxAntiAliasLevel ? kMaxAntiAliasLevel : level) {}
