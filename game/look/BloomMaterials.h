#pragma once
// The two passes of the bloom: DownsampleMaterial shrinks the console picture ("NTSC Frame") into the
// corner of "Downsampled Buffer" that "CRT"."BloomBufferScale" gives (the buffer is only as large as the
// setting's largest corner, and the corner a matching share of it); UpsampleMaterial spreads that region
// back over "Upsampled Buffer", in the picture's coordinates. Both draw with the one shader registered as
// "Post Process Shader". The composite adds the result to the signal, so the glass shows it through its
// own geometry.

#include "NPostMaterial.h"
#include "NVec4.h"

struct NRenderViewport;

class DownsampleMaterial : public NPostMaterial {
    N_DECLARE_RTTI(DownsampleMaterial, NPostMaterial)
public:
    DownsampleMaterial();   // "post_Low.fxo" as "Post Process Shader", technique "PostProcessDownsample"
    ~DownsampleMaterial() override;
    // "PreHUDBuffer" ("NTSC Frame"), "BloomScale", "PauseOpacity". Answers false for every name (the binder
    // ignores it).
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    // The bloom's reach in the picture's coordinates (x, y) for a reach of factor of the screen's height:
    // the picture takes about nine tenths of the screen's height, at four by three.
    static NVec4 PictureBloomScale(float factor);
};

class UpsampleMaterial : public NPostMaterial {
    N_DECLARE_RTTI(UpsampleMaterial, NPostMaterial)
public:
    UpsampleMaterial();   // "post_Low.fxo" as "Post Process Shader", technique "PostProcessUpsample"
    ~UpsampleMaterial() override;
    // "DownsampleBuffer", "DownsampleBufferSampleRegion", "RcpScreenSize", "DownsampleOffset", "BloomScale",
    // "PauseOpacity", "DownsampleRegionInBuffer" (true); "PreHUDBuffer" stays unset (false); others go to
    // NPostMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    // The down-sampled region in whole pixels of a w x h screen at scale s, as fractions of the screen.
    static NVec4 SampleRegion(float s, int w, int h);
    // The corner the down-sample drew, in texture coordinates of its buffer (x, y), and half a texel of the
    // buffer (z, w): the viewport in pixels as the renderer places it on a bufferW x bufferH target.
    // (0, 0, 0, 0) for an empty buffer.
    static NVec4 RegionInBuffer(NRenderViewport const& view, int bufferW, int bufferH);
};
