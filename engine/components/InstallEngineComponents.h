#pragma once
// Puts the engine's components into the layers below them, which cannot name them: the engine's
// entity-class and component creators go first into the factory's creator lists, and the factory's and
// the collision code's questions about components (death, the end of a build, facing, data) get their
// answers. Start-up calls it before the game adds its own creators; tests, benchmarks and fuzz targets
// that build entities call it too, after the factory forgot its registries.

void InstallEngineComponents();
