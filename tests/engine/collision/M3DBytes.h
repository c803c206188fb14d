// Builds ".m3d" mesh files byte by byte from the format, independent of the reader under test: a
// 20-byte header (version word at 4, stream count at 8, vertex count at 12, index count at 16), one
// extra byte when the version has a minor part, the index size and indices, then per stream its usage,
// element size and data.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

struct M3DStream {
    uint32_t usage;
    uint32_t elementSize;
    std::vector<uint8_t> data;
};

struct M3DBytes {
    uint16_t version = 0x0002;
    uint32_t indexSize = 2;
    std::vector<uint32_t> indices;
    std::vector<M3DStream> streams;
    int32_t vertexCount = 0;

    static void Put32(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static void PutFloat(std::vector<uint8_t>& out, float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Put32(out, v);
    }

    void AddPositions(std::vector<float> const& xyz) {
        M3DStream s{0, 12, {}};
        for (float f : xyz) PutFloat(s.data, f);
        vertexCount = static_cast<int32_t>(xyz.size() / 3);
        streams.push_back(s);
    }
    void AddSkipped(uint32_t usage, uint32_t bytesPerVertex) {
        M3DStream s{usage, bytesPerVertex, std::vector<uint8_t>(static_cast<size_t>(vertexCount) * bytesPerVertex, 0xAB)};
        streams.push_back(s);
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out = {'M', '3', 'D', ' '};
        out.push_back(static_cast<uint8_t>(version & 0xff));
        out.push_back(static_cast<uint8_t>(version >> 8));
        out.push_back(0);
        out.push_back(0);
        Put32(out, static_cast<uint32_t>(streams.size()));
        Put32(out, static_cast<uint32_t>(vertexCount));
        Put32(out, static_cast<uint32_t>(indices.size()));
        if ((version & 0xff) >= 2 && version >= 256) out.push_back(0xEE);
        Put32(out, indexSize);
        for (uint32_t i : indices) {
            if (indexSize == 2) {
                out.push_back(static_cast<uint8_t>(i));
                out.push_back(static_cast<uint8_t>(i >> 8));
            } else {
                Put32(out, i);
            }
        }
        for (M3DStream const& s : streams) {
            Put32(out, s.usage);
            Put32(out, s.elementSize);
            out.insert(out.end(), s.data.begin(), s.data.end());
        }
        return out;
    }

    // A unit quad in the z = 0 plane, two triangles facing +z, with normals and texture coordinates.
    static M3DBytes Quad() {
        M3DBytes m;
        m.AddPositions({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
        m.AddSkipped(1, 12);
        m.AddSkipped(5, 8);
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    }
};
