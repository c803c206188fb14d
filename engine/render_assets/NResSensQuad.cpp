#include "NResSensQuad.h"

#include "NRendererHost.h"
#include "NResSensTarget.h"

#include <vector>

namespace {

// The mesh's indices are 16 bits wide.
constexpr long kMostVertices = 65536;

}  // namespace

NResSensQuad::NResSensQuad(EEnforcement enforcement) : NResSensQuad(enforcement, false, 1.0f, 1.0f) {}

NResSensQuad::NResSensQuad(EEnforcement enforcement, bool nonVirtualQuad, float sx, float sy)
    : NMesh(enforcement), scaleX(sx), scaleY(sy), nonVirtual(nonVirtualQuad), builtWidth(0), builtHeight(0), cellPixels(0), builtColumns(1), builtRows(1) {
    Rebuild(NRendererHost::RenderWidth(), NRendererHost::RenderHeight());
}

NResSensQuad::~NResSensQuad() { DeleteGeometry(); }

void NResSensQuad::SetScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
    Rebuild(NRendererHost::RenderWidth(), NRendererHost::RenderHeight());
}

void NResSensQuad::SetCellPixels(int pixels) {
    cellPixels = pixels > 0 ? pixels : 0;
    Rebuild(NRendererHost::RenderWidth(), NRendererHost::RenderHeight());
}

void NResSensQuad::Rebuild(int width, int height) {
    DeleteGeometry();
    if (nonVirtual && (NRendererHost::ConfigInt("Video", "Tate") & 1) != 0) {
        int const swap = width;
        width = height;
        height = swap;
    }
    builtWidth = NResSensTarget::ScaledSize(width, scaleX);
    builtHeight = NResSensTarget::ScaledSize(height, scaleY);
    builtColumns = 1;
    builtRows = 1;
    if (cellPixels <= 0) {
        CreateQuad(static_cast<float>(builtWidth), static_cast<float>(builtHeight), false);
        return;
    }
    int columns = builtWidth > cellPixels ? (builtWidth + cellPixels - 1) / cellPixels : 1;
    int rows = builtHeight > cellPixels ? (builtHeight + cellPixels - 1) / cellPixels : 1;
    // Larger cells where the screen would need more vertices than the indices can reach.
    while ((columns + 1L) * (rows + 1L) > kMostVertices) {
        columns = (columns + 1) / 2;
        rows = (rows + 1) / 2;
    }
    std::vector<float> positions;
    std::vector<float> uv;
    positions.reserve(static_cast<size_t>(columns + 1) * static_cast<size_t>(rows + 1) * 3);
    uv.reserve(static_cast<size_t>(columns + 1) * static_cast<size_t>(rows + 1) * 2);
    for (int i = 0; i <= rows; ++i) {
        float const v = static_cast<float>(i) / static_cast<float>(rows);
        for (int k = 0; k <= columns; ++k) {
            float const u = static_cast<float>(k) / static_cast<float>(columns);
            positions.insert(positions.end(), {2.0f * u - 1.0f, 2.0f * v - 1.0f, 0.0f});
            uv.insert(uv.end(), {u, v});
        }
    }
    std::vector<unsigned short> indices;
    indices.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows) * 6);
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k < columns; ++k) {
            auto const a = static_cast<unsigned short>(i * (columns + 1) + k);
            auto const b = static_cast<unsigned short>(a + columns + 1);
            indices.insert(indices.end(), {a, static_cast<unsigned short>(a + 1), static_cast<unsigned short>(b + 1), a,
                                           static_cast<unsigned short>(b + 1), b});
        }
    }
    builtColumns = columns;
    builtRows = rows;
    SetGeometry((columns + 1) * (rows + 1), positions.data(), nullptr, nullptr, uv.data(), static_cast<int>(indices.size()), indices.data());
}
