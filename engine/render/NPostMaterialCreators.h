#pragma once
// Post materials by class name: render-path files name a post material by its class in a
// "postmaterial" element, and the first registered creator that makes that class wins. The engine's
// creator knows "NPreHUDPassMaterial" (the application's GetNewPreHUDPassMaterial hook) and
// "NFinalPassMaterial" (a factory the render assets install, which live above this library).

#include "NHashedString.h"

class NDefFileNode;
class NPostMaterial;

// Makes the post material of a class, or declines with null.
typedef NPostMaterial* (*PostMaterialCreator)(NHashedString const& className, NDefFileNode const& node);
typedef NPostMaterial* (*PostMaterialFactory)(NDefFileNode const& node);

void RegisterPostMaterialCreator(PostMaterialCreator creator);  // appended; asked in registration order
void ClearPostMaterialCreators();                               // forgets every creator (tests)
// The first non-null answer of the creators; null when none makes the class.
NPostMaterial* CreatePostMaterial(NHashedString const& className, NDefFileNode const& node);
// The engine's creator: the factory of the class in the engine's map when it is set, else null.
NPostMaterial* CreateEnginePostMaterial(NHashedString const& className, NDefFileNode const& node);
void InitEnginePostMaterialFactories();  // the map's two entries; done by the first CreateEnginePostMaterial
// Sets the factory of one of the engine's two class names (others are ignored).
void SetEnginePostMaterialFactory(NHashedString const& className, PostMaterialFactory factory);
