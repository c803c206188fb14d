#pragma once
// Installs into the renderer what the render path builds from this library: screen-relative render
// targets and post quads, and the "NFinalPassMaterial" post material. The application calls it once at
// start-up, before any render-path file is loaded.

void RegisterRenderAssetFactories();
