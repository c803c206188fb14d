// The simulated television's meshes: the curved glass of the screen and the casing around it, in the
// place the game's main camera looks at (the camera stands on the negative x axis looking along +x, z up,
// and sees -y to its right). Texture coordinates run with v up; the game turns them over as it loads a model.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

// The glass: 4:3, a little under the camera's view height of 2 units, so the casing shows around it.
constexpr float kGlassHalfHeight = 0.92f;
constexpr float kGlassHalfWidth = kGlassHalfHeight * 4.0f / 3.0f;
constexpr float kGlassBulge = 0.06f;       // how far the glass's middle stands out towards the viewer
constexpr int kGlassColumns = 32;
constexpr int kGlassRows = 24;
constexpr int kMaxSegments = 200;          // keeps the grid inside 16-bit indices
constexpr float kBezelWidth = 0.36f;       // the casing's front beyond the glass
constexpr float kBevelWidth = 0.05f;       // the slope from the glass's rim up to the front
constexpr float kBezelFront = -0.07f;      // the front's x: in front of the glass's rim
constexpr float kCaseDepth = 1.6f;
// The casing's faces as grids: cells along each side, and across the slope, the front and the outer side.
// The picture's blurred reflection on the slope and the front is read a vertex at a time, so there the
// vertices stand about as far apart as the blur reaches (a hundredth of the picture's width, some 0.025
// units). Every cell costs the software renderer a triangle pair to set up and shade in part-covered
// blocks, so cells are fine only where something changes faster than the light does:
// - the front's rows are a fourteenth of its width apart out to where the reflection has faded to
//   nothing at the presets' strongest reflection (0.55: some 0.21 units beyond the glass's rim, eight
//   rows), and two rows share the rest, where only the lamp's light changes, slowly (there the front also
//   lies under the outer side at the usual fields of view);
// - the outer side takes no reflection: its light changes so slowly that a twelfth of the side between
//   vertices leaves it within a level of 255 of a fine grid. Its edge with the front needs no shared
//   vertices, since the two faces overlap there on the screen rather than meet.
constexpr int kCasingAlong = 96;
constexpr int kCasingAcrossSlope = 2;
constexpr int kFrontRowsAcross = 14;  // rows of the fine spacing that would span the whole front
constexpr int kFrontFineRows = 8;
constexpr int kFrontOuterRows = 2;
constexpr int kCasingAlongOuter = 12;
constexpr int kCasingAcrossOuter = 2;

struct Vec3 {
    float x, y, z;
};

Vec3 Sub(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalize(Vec3 v) {
    float const length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{-1.0f, 0.0f, 0.0f};
}

void AddVertex(PlainMesh& mesh, Vec3 p, Vec3 n, float u, float v) {
    mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
    mesh.normals.insert(mesh.normals.end(), {n.x, n.y, n.z});
    mesh.texCoords.insert(mesh.texCoords.end(), {u, v});
}

// Where the rows of a face lie across it, from 0 to 1: evenly spaced.
std::vector<float> EvenRows(int across) {
    std::vector<float> rows;
    for (int j = 0; j <= across; ++j) rows.push_back(static_cast<float>(j) / static_cast<float>(across));
    return rows;
}

// The front's rows: fine ones from the slope's edge outwards, then a few wide ones to the outer edge.
std::vector<float> FrontRows() {
    std::vector<float> rows;
    for (int j = 0; j <= kFrontFineRows; ++j) rows.push_back(static_cast<float>(j) / static_cast<float>(kFrontRowsAcross));
    float const fine = rows.back();
    for (int j = 1; j <= kFrontOuterRows; ++j) rows.push_back(fine + (1.0f - fine) * static_cast<float>(j) / static_cast<float>(kFrontOuterRows));
    return rows;
}

// A flat quad of corners a, b, c, d (in order round it), its normal turned to agree with the hint, as a grid
// of cells, along cells from a to b and a row at each of rows (0 at a-b, 1 at d-c): the casing is lit and
// takes the picture's reflection a vertex at a time, so its faces need vertices closer together than their
// corners.
void AddQuad(PlainMesh& mesh, Vec3 const (&c)[4], Vec3 hint, float outerHalfWidth, float outerHalfHeight, int along, std::vector<float> const& rows) {
    Vec3 n = Normalize(Cross(Sub(c[1], c[0]), Sub(c[3], c[0])));
    if (Dot(n, hint) < 0.0f) n = Vec3{-n.x, -n.y, -n.z};
    uint16_t const first = static_cast<uint16_t>(mesh.positions.size() / 3);
    int const across = static_cast<int>(rows.size()) - 1;
    for (int j = 0; j <= across; ++j) {
        float const t = rows[static_cast<size_t>(j)];
        for (int i = 0; i <= along; ++i) {
            float const s = static_cast<float>(i) / static_cast<float>(along);
            Vec3 const near{c[0].x + (c[1].x - c[0].x) * s, c[0].y + (c[1].y - c[0].y) * s, c[0].z + (c[1].z - c[0].z) * s};
            Vec3 const far{c[3].x + (c[2].x - c[3].x) * s, c[3].y + (c[2].y - c[3].y) * s, c[3].z + (c[2].z - c[3].z) * s};
            Vec3 const p{near.x + (far.x - near.x) * t, near.y + (far.y - near.y) * t, near.z + (far.z - near.z) * t};
            AddVertex(mesh, p, n, (outerHalfWidth - p.y) / (2.0f * outerHalfWidth), (p.z + outerHalfHeight) / (2.0f * outerHalfHeight));
        }
    }
    int const stride = along + 1;
    for (int j = 0; j < across; ++j) {
        for (int i = 0; i < along; ++i) {
            uint16_t const a = static_cast<uint16_t>(first + j * stride + i);
            uint16_t const b = static_cast<uint16_t>(a + 1);
            uint16_t const d = static_cast<uint16_t>(a + stride);
            uint16_t const e = static_cast<uint16_t>(d + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
        }
    }
}

struct Options {
    float halfWidth = kGlassHalfWidth;
    float halfHeight = kGlassHalfHeight;
    float bulge = kGlassBulge;
    int columns = kGlassColumns;
    int rows = kGlassRows;
};

PlainMesh Screen(Options const& o) {
    PlainMesh mesh;
    for (int r = 0; r <= o.rows; ++r) {
        float const t = -1.0f + 2.0f * static_cast<float>(r) / static_cast<float>(o.rows);
        for (int c = 0; c <= o.columns; ++c) {
            float const s = -1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(o.columns);
            Vec3 const p{-o.bulge * (1.0f - s * s) * (1.0f - t * t), s * o.halfWidth, t * o.halfHeight};
            Vec3 const n = Normalize(Vec3{-1.0f, 2.0f * o.bulge * s * (1.0f - t * t) / o.halfWidth, 2.0f * o.bulge * t * (1.0f - s * s) / o.halfHeight});
            AddVertex(mesh, p, n, (1.0f - s) * 0.5f, (t + 1.0f) * 0.5f);
        }
    }
    int const stride = o.columns + 1;
    for (int r = 0; r < o.rows; ++r) {
        for (int c = 0; c < o.columns; ++c) {
            uint16_t const a = static_cast<uint16_t>(r * stride + c);
            uint16_t const b = static_cast<uint16_t>(a + 1);
            uint16_t const d = static_cast<uint16_t>(a + stride);
            uint16_t const e = static_cast<uint16_t>(d + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
        }
    }
    return mesh;
}

PlainMesh Casing(Options const& o) {
    PlainMesh mesh;
    float const w = o.halfWidth, h = o.halfHeight;
    float const wb = w + kBevelWidth, hb = h + kBevelWidth;
    float const wo = w + kBezelWidth, ho = h + kBezelWidth;
    // The four sides, each as its rim, bevel top and outer corners: (y, z) signs of the corners going round.
    float const corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    std::vector<float> const slopeRows = EvenRows(kCasingAcrossSlope), frontRows = FrontRows(), outerRows = EvenRows(kCasingAcrossOuter);
    for (int side = 0; side < 4; ++side) {
        float const y0 = corners[side][0], z0 = corners[side][1], y1 = corners[side + 1][0], z1 = corners[side + 1][1];
        Vec3 const out{0.0f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f};  // the side's outward direction
        Vec3 const toward{-1.0f, 0.0f, 0.0f};
        Vec3 const bevel[4] = {{0.0f, y0 * w, z0 * h}, {0.0f, y1 * w, z1 * h}, {kBezelFront, y1 * wb, z1 * hb}, {kBezelFront, y0 * wb, z0 * hb}};
        AddQuad(mesh, bevel, Vec3{-1.0f, -out.y, -out.z}, wo, ho, kCasingAlong, slopeRows);  // the slope faces the viewer and the glass
        Vec3 const front[4] = {{kBezelFront, y0 * wb, z0 * hb}, {kBezelFront, y1 * wb, z1 * hb}, {kBezelFront, y1 * wo, z1 * ho}, {kBezelFront, y0 * wo, z0 * ho}};
        AddQuad(mesh, front, toward, wo, ho, kCasingAlong, frontRows);
        Vec3 const outer[4] = {{kBezelFront, y0 * wo, z0 * ho}, {kBezelFront, y1 * wo, z1 * ho}, {kCaseDepth, y1 * wo, z1 * ho}, {kCaseDepth, y0 * wo, z0 * ho}};
        AddQuad(mesh, outer, out, wo, ho, kCasingAlongOuter, outerRows);
    }
    return mesh;
}

bool ReadNumber(char const* text, float& out) {
    char* end = nullptr;
    double const v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

void PrintHelp(FILE* out) {
    std::fprintf(out,
                 "usage:\n"
                 "  vorkpack crtmesh screen OUT.m3d [--width HW] [--height HH] [--bulge B] [--columns C] [--rows R]\n"
                 "      the curved glass: a grid of C x R cells (32 x 24) over y -HW..HW and z -HH..HH (1.2267 and\n"
                 "      0.92: 4:3), its middle B (0.06) nearer the viewer at -x; u across (towards -y), v up the glass\n"
                 "  vorkpack crtmesh monitor OUT.m3d [--width HW] [--height HH]\n"
                 "      the casing around a glass of that size: a bevel from the glass's rim to the front, the front\n"
                 "      (0.36 wide) and the sides going back; flat normals; u and v across the front\n"
                 "Both write positions, normals and texture coordinates (.m3d 2.1).\n");
}

}  // namespace

int RunCRTMesh(int argc, char** argv) {
    if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        PrintHelp(stdout);
        return kExitOk;
    }
    bool const screen = argc >= 2 && std::strcmp(argv[0], "screen") == 0;
    bool const monitor = argc >= 2 && std::strcmp(argv[0], "monitor") == 0;
    if (!screen && !monitor) {
        std::fprintf(stderr, "vorkpack: crtmesh takes screen OUT.m3d or monitor OUT.m3d (vorkpack crtmesh --help)\n");
        return kExitUsage;
    }
    Options o;
    for (int n = 2; n < argc; n += 2) {
        char const* const option = argv[n];
        float value = 0.0f;
        bool ok = n + 1 < argc && ReadNumber(argv[n + 1], value) && value > 0.0f;
        if (ok && std::strcmp(option, "--width") == 0) o.halfWidth = value;
        else if (ok && std::strcmp(option, "--height") == 0) o.halfHeight = value;
        else if (ok && screen && std::strcmp(option, "--bulge") == 0) o.bulge = value;
        else if (ok && screen && std::strcmp(option, "--columns") == 0 && value <= kMaxSegments) o.columns = static_cast<int>(value);
        else if (ok && screen && std::strcmp(option, "--rows") == 0 && value <= kMaxSegments) o.rows = static_cast<int>(value);
        else ok = false;
        if (!ok || o.columns < 1 || o.rows < 1) {
            std::fprintf(stderr, "vorkpack: crtmesh: \"%s\" is not an option here or its value is not a positive number in range\n", option);
            return kExitUsage;
        }
    }
    PlainMesh const mesh = screen ? Screen(o) : Casing(o);
    if (!WritePlainMesh(argv[1], mesh)) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vorkpack
