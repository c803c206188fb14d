// Generated meshes: the full-screen quad every post pass draws, grids, and the solid primitives, with the
// tangent frames they share with loaded meshes.

#include <cmath>
#include <vector>

#include "NIndexBuffer.h"
#include "NLogger.h"
#include "NMesh.h"
#include "NStringMgr.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// 16-bit indices address at most this many vertices.
constexpr long kMaxVertices = 65536;

// Collects one mesh as flat float arrays plus indices. Vertex adds position and uv together, and
// Normal must follow once for each vertex or not be called at all, because Count goes by positions
// alone and Finish passes the arrays on side by side.
struct Builder {
    std::vector<float> pos, nrm, tan, uv;
    std::vector<unsigned short> idx;
    void Vertex(float x, float y, float z, float u, float v) {
        pos.insert(pos.end(), {x, y, z});
        uv.insert(uv.end(), {u, v});
    }
    void Normal(float x, float y, float z) { nrm.insert(nrm.end(), {x, y, z}); }
    // The casts keep only 16 bits, so each caller first has Fits accept its vertex count; at the
    // limit of 65536 the highest index is 65535.
    void Tri(long a, long b, long c) {
        idx.push_back(static_cast<unsigned short>(a));
        idx.push_back(static_cast<unsigned short>(b));
        idx.push_back(static_cast<unsigned short>(c));
    }
    int Count() const { return static_cast<int>(pos.size() / 3); }
};

// Callers pass 0 for arguments that cannot make a mesh, so one test refuses both those and
// oversized meshes, before any division by a segment or row count.
bool Fits(long vertices, char const* what) {
    if (vertices >= 1 && vertices <= kMaxVertices) return true;
    LogLine(FormatString("NMesh: refused a %s of %ld vertices", what, vertices));
    return false;
}

// Scales to length 1 in place: (0, 3, 4) becomes (0, 0.6, 0.8). A zero vector gives an infinite
// inverse, which is replaced by 0, so it stays zero instead of turning into NaN.
void Normalise(float* v) {
    float const length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    float const inverse = 1.0f / length;
    float const s = std::isfinite(inverse) ? inverse : 0.0f;
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}

float Dot(float const* a, float const* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The sphere, torus and capsule's index pattern over bands of (segments + 1) vertices.
void Bands(Builder& b, int segments, int bands) {
    for (int i = 0; i < bands; ++i) {
        for (int j = 0; j < segments; ++j) {
            // Each row holds segments + 1 vertices, so g is in row i and h is straight below it.
            // With 4 segments, i = 1 and j = 2 give g = 7 and h = 12, hence triangles (7, 12, 13)
            // and (7, 13, 8). The caller must have added bands + 1 rows.
            long const g = j + static_cast<long>(i) * (segments + 1);
            long const h = j + static_cast<long>(i + 1) * (segments + 1);
            b.Tri(g, h, h + 1);
            b.Tri(g, h + 1, g + 1);
        }
    }
}

// Last step of the Builder-based shapes: optionally derives tangents, then replaces the mesh's
// geometry. Tangents need normals in the Builder.
void Finish(NMesh& mesh, Builder& b, bool withTangents) {
    int const n = b.Count();
    if (withTangents) {
        b.tan.assign(static_cast<size_t>(n) * 3, 0.0f);
        // ComputeTangents also yields binormals, but the mesh has no stream for them, so they are
        // dropped here. The zero fill is what a vertex without a usable triangle keeps.
        std::vector<float> binormals(static_cast<size_t>(n) * 3, 0.0f);
        ComputeTangents(n, static_cast<int>(b.idx.size()), b.idx.data(), b.pos.data(), b.nrm.data(), b.uv.data(), b.tan.data(), binormals.data());
    }
    // An empty array goes in as null, which makes SetGeometry leave that stream out.
    mesh.SetGeometry(n, b.pos.data(), b.nrm.empty() ? nullptr : b.nrm.data(), b.tan.empty() ? nullptr : b.tan.data(), b.uv.data(),
                     static_cast<int>(b.idx.size()), b.idx.data());
}

}  // namespace

// Nulling both pointers makes a repeated call harmless, as when a refused shape clears a mesh that
// is already empty.
void NMesh::DeleteGeometry() {
    delete vertexStreams;
    vertexStreams = nullptr;
    delete indexBuffer;
    indexBuffer = nullptr;
}

// Frees the old geometry first, so a failure leaves the mesh empty rather than with its former
// shape. Positions are required; normals, tangents and texture coordinates may each be null.
// Strides are in bytes: 12 for three floats, 8 for two.
bool NMesh::SetGeometry(int vertexCount, float const* positions, float const* normals, float const* tangents, float const* texCoords, int indexCount,
                        unsigned short const* indices) {
    DeleteGeometry();
    NVertStr streams[4];
    int count = 0;
    streams[count++] = NVertStr(positions, 12, SU_POSITION, false);
    if (normals != nullptr) streams[count++] = NVertStr(normals, 12, SU_NORMAL, false);
    if (tangents != nullptr) streams[count++] = NVertStr(tangents, 12, SU_TANGENT, false);
    if (texCoords != nullptr) streams[count++] = NVertStr(texCoords, 8, SU_TEXCOORD0, false);
    vertexStreams = new NVertexStreamSet(streams, count, vertexCount, false);
    indexBuffer = new NIndexBuffer(indices, indexCount, false);
    // Both objects must report the counts asked for; otherwise both go, so the mesh does not keep
    // vertices without matching indices.
    if (vertexStreams->vertexCount == vertexCount && indexBuffer->indexCount == indexCount) return true;
    DeleteGeometry();
    return false;
}

// Spans -1 to 1 in x and y at z = 0, whatever the two unnamed sizes are. flipV chooses whether v
// is 0 or 1 along the bottom edge y = -1.
void NMesh::CreateQuad(float, float, bool flipV) {
    static float const kPositions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    static float const kUV[] = {0, 0, 1, 0, 1, 1, 0, 1};
    static float const kFlippedUV[] = {0, 1, 1, 1, 1, 0, 0, 0};
    static unsigned short const kIndices[] = {0, 1, 2, 0, 2, 3};
    SetGeometry(4, kPositions, nullptr, nullptr, flipV ? kFlippedUV : kUV, 6, kIndices);
}

// Rows step along x and columns along y, both from 1 down to -1, while u follows the column and v
// the row. It has neither normals nor tangents.
void NMesh::CreateGrid(int columns, int rows) {
    if (!Fits(columns < 1 || rows < 1 ? 0 : (columns + 1L) * (rows + 1L), "grid")) return DeleteGeometry();
    Builder b;
    for (int i = 0; i <= rows; ++i) {
        for (int k = 0; k <= columns; ++k) {
            b.Vertex(1.0f - 2.0f * i / rows, 1.0f - 2.0f * k / columns, 0.0f, static_cast<float>(k) / columns, static_cast<float>(i) / rows);
        }
    }
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k < columns; ++k) {
            long const f = static_cast<long>(i) * (columns + 1) + k;
            // The vertex one row on. With 2 columns, f = 0 gives g = 3 and triangles (0, 3, 1) and
            // (1, 3, 4).
            long const g = f + columns + 1;
            b.Tri(f, g, f + 1);
            b.Tri(f + 1, g, g + 1);
        }
    }
    Finish(*this, b, false);
}

// Makes a + 1 lines of constant y and c + 1 of constant x, two vertices each: a = 2 and c = 1 give
// 6 + 4 = 10 vertices.
void NMesh::CreateLineGrid(int a, int c) {
    if (!Fits(a < 1 || c < 1 ? 0 : 2L * a + 2L * c + 4, "line grid")) return DeleteGeometry();
    Builder b;
    for (int j = 0; j <= a; ++j) {
        float const y = 1.0f - 2.0f * j / a;
        b.Vertex(1.0f, y, 0.0f, 1.0f, (y + 1.0f) * 0.5f);
        b.Vertex(-1.0f, y, 0.0f, 0.0f, (y + 1.0f) * 0.5f);
    }
    for (int k = 0; k <= c; ++k) {
        float const x = 1.0f - 2.0f * k / c;
        b.Vertex(x, -1.0f, 0.0f, (x + 1.0f) * 0.5f, 0.0f);
        b.Vertex(x, 1.0f, 0.0f, (x + 1.0f) * 0.5f, 1.0f);
    }
    // Indices simply count up, each pair being one line's two ends, so this mesh has to be drawn
    // as a line list, not as triangles.
    for (int i = 0; i < b.Count(); ++i) b.idx.push_back(static_cast<unsigned short>(i));
    Finish(*this, b, false);
}

// Rows run from the pole at z = radius to the one at z = -radius. The first and last vertex of a
// row share a place but have u = 0 and u = 1, so the texture closes without running backwards
// across the last segment.
void NMesh::CreateSphere(int segments, int rings, float radius) {
    if (!Fits(segments < 1 || rings < 1 ? 0 : (segments + 1L) * (rings + 1L), "sphere")) return DeleteGeometry();
    Builder b;
    for (int i = 0; i <= rings; ++i) {
        float const theta = static_cast<float>(i) / rings * kPi;
        for (int j = 0; j <= segments; ++j) {
            float const phi = static_cast<float>(j) / segments * 2.0f * kPi;
            float const nx = std::cos(phi) * std::sin(theta);
            float const ny = std::sin(phi) * std::sin(theta);
            float const nz = std::cos(theta);
            b.Vertex(nx * radius, ny * radius, nz * radius, static_cast<float>(j) / segments, static_cast<float>(i) / rings);
            b.Normal(nx, ny, nz);
        }
    }
    Bands(b, segments, rings);
    Finish(*this, b, true);
}

// An open side wall without caps, of radius 1 at z = -1 and 1 - taper at z = 1. A taper of 0 gives
// a cylinder, 1 a point at the top.
void NMesh::CreateCone(int segments, float taper) {
    if (!Fits(segments < 1 ? 0 : 2L * (segments + 1L), "cone")) return DeleteGeometry();
    Builder b;
    for (int j = 0; j <= segments; ++j) {
        float const phi = static_cast<float>(j) / segments * 2.0f * kPi;
        float const c = std::cos(phi);
        float const s = std::sin(phi);
        float const u = static_cast<float>(j) / segments;
        b.Vertex((1.0f - taper) * c, (1.0f - taper) * s, 1.0f, u, 0.0f);
        b.Normal(c, s, 0.0f);
        b.Vertex(c, s, -1.0f, u, 1.0f);
        b.Normal(c, s, 0.0f);
    }
    for (int j = 0; j < segments; ++j) {
        // Top and bottom vertices alternate, so column j owns 2j and 2j + 1. For j = 1 the
        // triangles are (2, 3, 4) and (4, 3, 5).
        long const c = 2L * j;
        b.Tri(c, c + 1, c + 2);
        b.Tri(c + 2, c + 1, c + 3);
    }
    Finish(*this, b, false);
}

// An open wall of radius 1 from z = 1 to z = -1. Unlike the cone it stores the whole top row
// before the bottom row.
void NMesh::CreateCylinder(int segments) {
    if (!Fits(segments < 1 ? 0 : 2L * (segments + 1L), "cylinder")) return DeleteGeometry();
    Builder b;
    for (int i = 0; i < 2; ++i) {
        float const z = i == 0 ? 1.0f : -1.0f;
        for (int j = 0; j <= segments; ++j) {
            float const phi = static_cast<float>(j) / segments * 2.0f * kPi;
            b.Vertex(std::cos(phi), std::sin(phi), z, static_cast<float>(j) / segments, static_cast<float>(i));
            b.Normal(std::cos(phi), std::sin(phi), 0.0f);
        }
    }
    for (long k = 0; k < segments; ++k) {
        // The bottom row starts at segments + 1: with 8 segments, k = 0 gives (0, 9, 10) and (0,
        // 10, 1).
        b.Tri(k, k + segments + 1, k + segments + 2);
        b.Tri(k, k + segments + 2, k + 1);
    }
    Finish(*this, b, false);
}

// A unit sphere's rows split in two, the halves moved apart by length along z. With halfRings = 1
// the four rows sit at 0, 60, 120 and 180 degrees; for length 2 their z is 2, 1.5, -1.5 and -2.
void NMesh::CreateCapsule(int segments, int halfRings, float length) {
    if (!Fits(segments < 1 || halfRings < 0 ? 0 : (segments + 1L) * (2L * halfRings + 2), "capsule")) return DeleteGeometry();
    Builder b;
    int const rows = 2 * halfRings + 2;
    for (int t = 0; t < rows; ++t) {
        float const u = static_cast<float>(t) / (2 * halfRings + 1);
        float const theta = u * kPi;
        float const offset = t <= halfRings ? length * 0.5f : -length * 0.5f;
        for (int j = 0; j <= segments; ++j) {
            float const phi = static_cast<float>(j) / segments * 2.0f * kPi;
            float const nx = std::cos(phi) * std::sin(theta);
            float const ny = std::sin(phi) * std::sin(theta);
            b.Vertex(nx, ny, offset + std::cos(theta), static_cast<float>(j) / segments, 1.0f - u);
            // These two rows bound the straight wall, so their normals lose the z part.
            bool const middle = t == halfRings || t == halfRings + 1;
            b.Normal(nx, ny, middle ? 0.0f : std::cos(theta));
        }
    }
    // One band fewer than rows; the middle band is the wall.
    Bands(b, segments, 2 * halfRings + 1);
    Finish(*this, b, false);
}

// inner and outer are distances from the z axis to the nearest and farthest points of the ring, so
// the tube's radius is half their difference.
void NMesh::CreateTorus(int segments, int rings, float inner, float outer) {
    if (!Fits(segments < 1 || rings < 1 ? 0 : (segments + 1L) * (rings + 1L), "torus")) return DeleteGeometry();
    Builder b;
    float const a = (outer - inner) * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        float const theta = static_cast<float>(i) / rings * 2.0f * kPi;
        // Distance from the axis at this point of the tube. For inner 1 and outer 3, a is 1, and d
        // goes from 1 at angle 0 to 2 at a quarter turn and 3 at a half turn.
        float const d = (1.0f - std::cos(theta)) * a + inner;
        for (int j = 0; j <= segments; ++j) {
            float const phi = static_cast<float>(j) / segments * 2.0f * kPi;
            b.Vertex(std::sin(phi) * d, -std::cos(phi) * d, std::sin(theta) * a, static_cast<float>(j) / segments, static_cast<float>(i) / rings);
            // Points away from the tube's centre line: at angle 0, on the inner side, that is
            // towards the axis.
            b.Normal(-std::sin(phi) * std::cos(theta), std::cos(phi) * std::cos(theta), std::sin(theta));
        }
    }
    Bands(b, segments, rings);
    Finish(*this, b, true);
}

// Uses 24 vertices rather than 8, because a corner needs a separate normal and uv for each of its
// three faces. kFaces and kNormals must keep the same face order.
void NMesh::CreateBox() {
    static float const kFaces[6][4][3] = {
        {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}},
        {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{-1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {1, -1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}},     {{1, -1, 1}, {1, -1, -1}, {1, 1, 1}, {1, 1, -1}},
    };
    static float const kNormals[6][3] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}};
    static float const kUV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    Builder b;
    for (int f = 0; f < 6; ++f) {
        for (int v = 0; v < 4; ++v) {
            b.Vertex(kFaces[f][v][0], kFaces[f][v][1], kFaces[f][v][2], kUV[v][0], kUV[v][1]);
            b.Normal(kNormals[f][0], kNormals[f][1], kNormals[f][2]);
        }
        long const base = 4L * f;
        // Corners are listed in strip order, so the two triangles share the edge between corners 1
        // and 2.
        b.Tri(base, base + 1, base + 2);
        b.Tri(base + 2, base + 1, base + 3);
    }
    Finish(*this, b, true);
}

// Splits each of an icosahedron's 20 faces into a triangular lattice with o steps per edge and
// pushes the points out to the unit sphere. Faces share no vertices. One subdivision gives o = 2,
// 6 vertices per face and 120 in all; 78 is the most that fits, with 64800.
void NMesh::CreateGeoSphere(int subdivisions) {
    long const o = subdivisions + 1L;
    long const perFace = subdivisions < 0 ? 0 : (o + 1) * (o + 2) / 2;
    if (!Fits(20 * perFace, "geodesic sphere")) return DeleteGeometry();
    // The 22 base vertices (poles and rings repeated at the texture seam) and their texture u.
    float base[22][3];
    float baseU[22];
    float const ringXY = 0.8944272f;
    float const ringZ = 0.4472136f;
    // Each pole appears five times, once per cap face, with u midway between that face's two ring
    // corners.
    for (int i = 0; i < 5; ++i) {
        base[i][0] = 0; base[i][1] = 0; base[i][2] = 1;
        baseU[i] = 0.1f + 0.2f * i;
        base[5 + i][0] = 0; base[5 + i][1] = 0; base[5 + i][2] = -1;
        baseU[5 + i] = 0.2f + 0.2f * i;
    }
    // Six entries for five corners: the sixth repeats the first a full turn on, with u larger by
    // 1. The lower ring is turned by 36 degrees, hence its u offset of 0.1.
    for (int i = 0; i < 6; ++i) {
        float const angle = 2.0f * kPi * i / 5.0f;
        base[10 + i][0] = ringXY * std::cos(angle);
        base[10 + i][1] = ringXY * std::sin(angle);
        base[10 + i][2] = ringZ;
        baseU[10 + i] = 0.2f * i;
        float const lower = angle + kPi / 5.0f;
        base[16 + i][0] = ringXY * std::cos(lower);
        base[16 + i][1] = ringXY * std::sin(lower);
        base[16 + i][2] = -ringZ;
        baseU[16 + i] = 0.1f + 0.2f * i;
    }
    // The order matters below: faces 0 to 4 are the top cap, 5 to 9 the bottom cap, both with the
    // pole first, and 10 to 19 the belt.
    static int const kFaces[20][3] = {{0, 10, 11},  {1, 11, 12},  {2, 12, 13},  {3, 13, 14},  {4, 14, 15},  {5, 17, 16},  {6, 18, 17},
                                      {7, 19, 18},  {8, 20, 19},  {9, 21, 20},  {10, 16, 11}, {11, 16, 17}, {11, 17, 12}, {12, 17, 18},
                                      {12, 18, 13}, {13, 18, 19}, {13, 19, 14}, {14, 19, 20}, {14, 20, 15}, {15, 20, 21}};
    Builder b;
    for (int f = 0; f < 20; ++f) {
        float const* const p0 = base[kFaces[f][0]];
        float const* const p1 = base[kFaces[f][1]];
        float const* const p2 = base[kFaces[f][2]];
        long const first = f * perFace;
        for (long m = 0; m <= o; ++m) {
            // Row m holds o + 1 - m vertices, so this sums the rows before it. For o = 2 the rows
            // start at 0, 3 and 5.
            long const row = m * (o + 1) - m * (m - 1) / 2;
            for (long n = 0; n <= o - m; ++n) {
                float const s = static_cast<float>(m) / o;
                float const t = static_cast<float>(n) / o;
                float p[3];
                // Walks m steps towards p1 and n towards p2 on the flat face; Normalise then lifts
                // the point onto the sphere.
                for (int k = 0; k < 3; ++k) p[k] = p0[k] + s * (p1[k] - p0[k]) + t * (p2[k] - p0[k]);
                Normalise(p);
                // Longitude as a fraction of a turn. Negating both arguments puts the jump of
                // atan2 at angle 0, so u runs from 0 to 1 from there.
                float u = std::atan2(-p[1], -p[0]) / (2.0f * kPi) + 0.5f;
                if (f < 10) {
                    // Longitude is undefined at a pole, and a cap's two edges from the pole have
                    // constant longitude, so these take u from the table.
                    if (m == 0 && n == 0) u = baseU[kFaces[f][0]];
                    else if (n == 0) u = baseU[kFaces[f][1]];
                    else if (m == 0) u = baseU[kFaces[f][2]];
                }
                // These faces start at the seam, where rounding can give a u near 1 in place of 0;
                // taking off 1 keeps the face from spanning the whole texture.
                if ((f == 0 || f == 5 || f == 10 || f == 11) && u > 0.5f) u -= 1.0f;
                // These faces end at or cross the seam, so u carries on past 1: the last lower
                // corner's 0.1 becomes 1.1.
                if ((f == 4 || f == 9 || f == 18 || f == 19) && u < 0.5f) u += 1.0f;
                b.Vertex(p[0], p[1], p[2], u, std::asin(p[2]) / kPi + 0.5f);
                b.Normal(p[0], p[1], p[2]);
                long const self = first + row + n;
                if (m + n < o) {
                    // Same n in row m + 1, by the row formula above. For o = 2, vertex 0 gets
                    // triangle (0, 3, 1).
                    long const down = first + (m + 1) * (o + 1) - (m + 1) * m / 2 + n;
                    b.Tri(self, down, self + 1);
                }
                // Fills the gaps between those triangles with inverted ones; for o = 2, vertex 4
                // gives (4, 1, 3), making four triangles per face.
                if (m > 0 && n > 0) {
                    long const up = first + (m - 1) * (o + 1) - (m - 1) * (m - 2) / 2 + n;
                    b.Tri(self, up, self - 1);
                }
            }
        }
    }
    Finish(*this, b, true);
}

// Takes each vertex's frame from the first triangle that uses it, without averaging over
// neighbours, so the index order affects the result. Normals of the vertices handled are
// normalised in place. Bad counts or a null input return with the outputs untouched.
void ComputeTangents(int vertexCount, int indexCount, unsigned short const* indices, float const* positions, float* normals, float const* texCoords,
                     float* tangents, float* binormals) {
    if (vertexCount < 1 || indexCount < 3 || indices == nullptr || positions == nullptr || normals == nullptr || texCoords == nullptr) return;
    // Leaves out a trailing incomplete triangle, so the corner lookups below stay inside the index
    // array.
    int const usable = indexCount - indexCount % 3;
    for (int j = 0; j < vertexCount; ++j) {
        int p = -1;
        // A linear search for every vertex: the time grows with vertices times indices.
        for (int i = 0; i < usable; ++i) {
            if (indices[i] == j) {
                p = i;
                break;
            }
        }
        // A vertex in no triangle keeps whatever the caller put in the output arrays.
        if (p < 0) continue;
        // For p = 7 the corner is 1 and the triangle starts at 6, so the other two corners, in
        // winding order, are at 8 and 6.
        int const corner = p % 3;
        int const triangle = p - corner;
        int const v1 = indices[triangle + (corner + 1) % 3];
        int const v2 = indices[triangle + (corner + 2) % 3];
        if (v1 >= vertexCount || v2 >= vertexCount) continue;
        float const* const a = positions + 3 * j;
        float const* const b1 = positions + 3 * v1;
        float const* const b2 = positions + 3 * v2;
        float const e1[3] = {b1[0] - a[0], b1[1] - a[1], b1[2] - a[2]};
        float const e2[3] = {b2[0] - a[0], b2[1] - a[1], b2[2] - a[2]};
        float const du1 = texCoords[2 * v1] - texCoords[2 * j];
        float const dv1 = texCoords[2 * v1 + 1] - texCoords[2 * j + 1];
        float const du2 = texCoords[2 * v2] - texCoords[2 * j];
        float const dv2 = texCoords[2 * v2 + 1] - texCoords[2 * j + 1];
        // Inverse determinant of the two uv edges, used to solve for the directions in which u and
        // v grow. With uv edges (1, 0) and (0, 1), r is 1, t is e1 and bn is e2.
        float r = 1.0f / (du1 * dv2 - du2 * dv1);
        // Degenerate texture coordinates have no tangent: the frame then comes out zero, not infinite.
        if (!std::isfinite(r)) r = 0.0f;
        float t[3];
        float bn[3];
        for (int k = 0; k < 3; ++k) {
            t[k] = (dv2 * e1[k] - dv1 * e2[k]) * r;
            bn[k] = (du1 * e2[k] - du2 * e1[k]) * r;
        }
        float* const n = normals + 3 * j;
        Normalise(n);
        Normalise(t);
        Normalise(bn);
        // Removes from t its part along the normal, then from bn its parts along the normal and
        // the new tangent, so the frame is orthogonal even where the texture is skewed. The normal
        // keeps its direction.
        float const tn = Dot(t, n);
        float tp[3] = {t[0] - tn * n[0], t[1] - tn * n[1], t[2] - tn * n[2]};
        Normalise(tp);
        float const bnn = Dot(bn, n);
        float const bt = Dot(bn, tp);
        float bp[3];
        for (int k = 0; k < 3; ++k) bp[k] = bn[k] - bnn * n[k] - bt * tp[k];
        Normalise(bp);
        if (tangents != nullptr) {
            for (int k = 0; k < 3; ++k) tangents[3 * j + k] = tp[k];
        }
        if (binormals != nullptr) {
            for (int k = 0; k < 3; ++k) binormals[3 * j + k] = bp[k];
        }
    }
}
