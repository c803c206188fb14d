#pragma once
// The least reader of ".m3d" mesh files that the logo splash needs: a version 2 file with 16-bit indices
// and position, normal and first texture-coordinate streams (others are skipped by their size). The
// render assets' full mesh loader (LoadM3DFile) is to replace it; until then only the splash uses it.
// Every count, size and index is checked against the bytes: a damaged file is refused whole, with a log
// line, and the mesh is left without geometry.

#include <cstddef>
#include <cstdint>
#include <vector>

class NMesh;

struct SplashMeshData {
    std::vector<float> positions;  // three a vertex
    std::vector<float> normals;    // three a vertex; zeros when the file has none
    std::vector<float> texCoords;  // two a vertex; zeros when the file has none
    std::vector<uint16_t> indices;
};

// Parses the bytes of a mesh file; false (out emptied, why filled) when they are no usable mesh.
bool ParseSplashMeshFile(uint8_t const* bytes, size_t size, SplashMeshData& out, char const** why);
// Reads the file through the stream sources into the mesh's geometry; false, with a log line, when it is
// missing or refused.
bool LoadSplashMeshFile(char const* fileName, NMesh* mesh);
