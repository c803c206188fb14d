/*
 * Turns the strings queued during a frame into batches of textured quads, and measures text by
 * matching rules. A glyph table fills the character map and the metrics block. Measuring and
 * drawing both take text apart through ReadItem, so a measured advance matches the pen movement.
 * Queue entries point into one fixed text buffer, so the queue must be cleared before that buffer
 * is reused. RenderWith walks the queue, cuts batches where they fill and hands inline images to
 * their glyph sets.
 */
#include "NFont.h"

#include <cmath>
#include <cstring>

#include "NDefaultHUDMaterial.h"
#include "NGlyphSet.h"
#include "NGlyphSetMgr.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NRenderer.h"
#include "NStreamMgr.h"

namespace {

// The headers come to 68 and 60 bytes. A record is its character code plus seven four-byte fields:
// 2 + 28 = 30 bytes, or 1 + 28 = 29.
constexpr int kHeaderBytesCurrent = 12 + NFont::kMetricsBytes;  // magic, version, count, metrics
constexpr int kHeaderBytesOlder = 4 + NFont::kMetricsBytes;     // count, metrics
constexpr int kRecordBytesCurrent = 30;
constexpr int kRecordBytesOlder = 29;                           // a one-byte character code
// A wrapped line that can never fit still ends: at most this many empty lines are opened for one word.
constexpr int kMaxWrapSteps = 1 << 16;

// Builds the value least significant byte first, so neither the machine's byte order nor the
// alignment of p matters; records of 29 or 30 bytes leave fields unaligned. Bytes 01 02 00 00 give
// 513.
uint32_t FontReadU32(uint8_t const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
float ReadFloat(uint8_t const* p) {
    uint32_t const bits = FontReadU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The bytes that end a word besides those below 0x20: the space and the five skipped bytes.
bool IsSkippedByte(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }
// The terminating zero is below 0x20, which is what stops MeasureWord at the end of the text.
// MeasureWord tests the first byte of an item, so the 0x81 inside C3 81 breaks nothing.
bool IsWordBreak(unsigned char c) { return c < 0x20 || c == ' ' || IsSkippedByte(c); }

// A texture coordinate is kept finite: a damaged table could hold NaNs, which some drivers take badly.
float Finite(float f) { return std::isfinite(f) ? f : 0.0f; }

}  // namespace

// The quad batch makes six indices a quad.
static_assert(NFont::kMaxIndices == NFont::kMaxVertices / 4 * 6, "six indices for every four vertices");

// The last-copy generation starts at -1 and the buffer's at 0, so no reuse can match before a
// first copy.
NFont::NFont(EEnforcement enforcement)
    : NMesh(enforcement),
      untintedImages(false),
      lastCopyLength(0),
      lastCopySource(nullptr),
      used(0),
      bufferGeneration(0),
      lastCopyGeneration(-1),
      refusedThisFrame(false),
      refusalLogged(false),
      batchesDrawn(0),
      verticesDrawn(0),
      quads(*this, kMaxVertices) {
    std::memset(metrics, 0, sizeof metrics);
    std::memset(textBuffer, 0, sizeof textBuffer);
    quads.Attach();
}

NFont::~NFont() {
    quads.Detach();
    queue.setSize(0);
}

int NFont::GetLineHeight() const { return static_cast<int>(FontReadU32(metrics)); }

bool NFont::LoadFontData(char const* fileName) {
    if (fileName == nullptr) return false;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    int const size = streams->GetFileSize(fileName, NStreamMgr::kLookInSources);
    if (size < 0) {
        LogLine(FormatString("NFont: the glyph table \"%s\" cannot be opened; the font draws nothing", fileName));
        return false;
    }
    if (size > kMaxFileBytes) {
        LogLine(FormatString("NFont: the glyph table \"%s\" is refused: %d bytes is far more than any table", fileName, size));
        return false;
    }
    char* buffer = nullptr;
    int read = 0;
    if (!streams->ReadFile(fileName, &buffer, &read, NStreamMgr::kLookInSources, false) || buffer == nullptr) {
        LogLine(FormatString("NFont: the glyph table \"%s\" cannot be read; the font draws nothing", fileName));
        delete[] buffer;
        return false;
    }
    bool const ok = LoadFontDataFromBytes(reinterpret_cast<uint8_t const*>(buffer), read, fileName);
    delete[] buffer;
    return ok;
}

bool NFont::LoadFontDataFromBytes(uint8_t const* bytes, int64_t size, char const* name) {
    if (name == nullptr) name = "(memory)";
    // A null pointer or negative size becomes an empty table: the magic is not looked at and the
    // header test refuses it.
    if (bytes == nullptr || size < 0) size = 0;
    bool const current = size >= 4 && std::memcmp(bytes, "font", 4) == 0;
    int const headerBytes = current ? kHeaderBytesCurrent : kHeaderBytesOlder;
    int const recordBytes = current ? kRecordBytesCurrent : kRecordBytesOlder;
    if (size < headerBytes) {
        LogLine(FormatString("NFont: the glyph table \"%s\" is refused: %lld bytes cannot hold its header", name, static_cast<long long>(size)));
        return false;
    }
    int const countOffset = current ? 8 : 0;
    int32_t const count = static_cast<int32_t>(FontReadU32(bytes + countOffset));
    // Negative counts read no record (and still carry the metrics); any other count must match the bytes.
    int64_t const records = count > 0 ? count : 0;
    // The product is 64-bit, so a huge count cannot wrap round and pass. A current table of 100
    // glyphs needs 68 + 3000 = 3068 bytes; surplus bytes go unread. Nothing has been entered yet,
    // so a refusal leaves the font as it was.
    if (records * recordBytes > size - headerBytes) {
        LogLine(FormatString("NFont: the glyph table \"%s\" is refused: %d glyphs need %lld bytes, the file holds %lld", name, count,
                             static_cast<long long>(headerBytes + records * recordBytes), static_cast<long long>(size)));
        return false;
    }
    for (int64_t i = 0; i < records; ++i) {
        uint8_t const* r = bytes + headerBytes + i * recordBytes;
        unsigned short code;
        if (current) {
            code = static_cast<unsigned short>(r[0] | r[1] << 8);
            r += 2;
        } else {
            code = r[0];
            r += 1;
        }
        NFontMapping m;
        // Width is read as unsigned, while lead and trail below keep their sign: FF FF FF FF there
        // gives -1.
        m.width = static_cast<float>(FontReadU32(r));
        m.leftU = Finite(ReadFloat(r + 4));
        m.topV = Finite(ReadFloat(r + 8));
        m.rightU = Finite(ReadFloat(r + 12));
        m.bottomV = Finite(ReadFloat(r + 16));
        m.lead = static_cast<float>(static_cast<int32_t>(FontReadU32(r + 20)));
        m.trail = static_cast<float>(static_cast<int32_t>(FontReadU32(r + 24)));
        characters.insert(m, code);  // a code met twice keeps the later record
    }
    // The metrics follow the count in both layouts. Reading a second table replaces them, but adds
    // to or overwrites the characters.
    std::memcpy(metrics, bytes + countOffset + 4, kMetricsBytes);
    return true;
}

float NFont::GetCharacterAdvance(unsigned short code) const {
    auto* const node = const_cast<NUtilMap<NFontMapping, unsigned short>&>(characters).find(code);
    if (node == nullptr) return -1.0f;
    return node->value.lead + node->value.width + node->value.trail;
}

// ---- Walking text -------------------------------------------------------------------------------

NGlyphSet* NFont::ResolveImage(char const* escape, NHashedString* name) const {
    // Bytes 1 to 4 hold the family, 5 to 8 the glyph name and 9 the flag. They are copied bytewise
    // because an escape can start at any address. QueueString keeps only whole escapes, so these
    // reads stay inside its copy.
    NHashedString family;
    std::memcpy(&family, escape + 1, 4);
    std::memcpy(name, escape + 5, 4);
    bool const fixedFamily = escape[9] != 0;
    // A family without an entry gets one (with the default name) even while measuring.
    return NGlyphSetMgr::ResolveImageSet(const_cast<NUtilMap<NHashedString, NHashedString>&>(glyphSetNames), family, fixedFamily);
}

// Apart from kEnd, each result has at least one byte, so a walker that adds bytes makes progress
// on damaged text too. The order of tests matters: the image marker is taken out before decoding,
// since 0x7F is itself valid one-byte UTF-8.
NFont::Item NFont::ReadItem(char const* at, float scaleX) const {
    Item item;
    item.kind = kSkip;
    item.bytes = 1;
    item.advance = 0.0f;
    item.mapping = nullptr;
    item.glyphSet = nullptr;
    unsigned char const c = static_cast<unsigned char>(*at);
    if (c == 0) {
        item.kind = kEnd;
        item.bytes = 0;
        return item;
    }
    if (c == 0x0A) {
        item.kind = kLineFeed;
        return item;
    }
    if (c < 0x20 || IsSkippedByte(c)) return item;
    if (c == kInlineImageMarker) {
        item.kind = kImage;
        // Set before the lookup, so an image whose set is not found is stepped over whole, not
        // read as text.
        item.bytes = kEscapeBytes;
        item.glyphSet = ResolveImage(at, &item.glyphName);
        if (item.glyphSet != nullptr) {
            float const w = item.glyphSet->MeasureGlyph(item.glyphName);
            // Glyph widths are multiples of the line height: 1.5 at line height 32 and scale 0.5
            // advances 24 pixels.
            item.advance = w * static_cast<float>(GetLineHeight()) * scaleX;
        }
        return item;
    }
    int bytes = 0;
    uint16_t const code = DecodeUTF8Character(at, &bytes);
    if (bytes <= 0) return item;  // an invalid or cut sequence: one byte skipped
    item.bytes = bytes;
    auto* const node = const_cast<NUtilMap<NFontMapping, unsigned short>&>(characters).find(code);
    if (node == nullptr) return item;  // absent: nothing drawn, no advance
    item.kind = kCharacter;
    item.mapping = &node->value;
    item.advance = (node->value.lead + node->value.width + node->value.trail) * scaleX;
    return item;
}

// Gives 0 on a break and the rest of the word in mid-word. As the pen moves through a word this
// remainder shrinks by the same amount, so a word that fitted at its start goes on fitting, but
// for rounding.
float NFont::MeasureWord(char const* at, float scaleX) const {
    float width = 0.0f;
    while (!IsWordBreak(static_cast<unsigned char>(*at))) {
        Item const item = ReadItem(at, scaleX);
        width += item.advance;
        at += item.bytes;
    }
    return width;
}

char* NFont::LayoutString(char* text, int length, float* width, float* height, bool insertBreaks, float scaleX, float scaleY,
                          float wrapWidth, float maxHeight, float lineSpacing) {
    float const h = static_cast<float>(GetLineHeight());
    float w = 0.0f;
    float ht = h * scaleY;
    float line = 0.0f;
    float const advance = h * scaleY * lineSpacing;
    char* at = text;
    if (text != nullptr && *text != 0 && length >= 1) {
        // One positive limit switches both tests on, here and in RenderWith, so wrapping needs
        // both: with a positive line height, wrapWidth 300 and maxHeight 0 stop before the first
        // character.
        bool const wrapping = wrapWidth > 0.0f || maxHeight > 0.0f;
        bool stop = false;
        for (int step = 0; step < length && !stop; ++step) {
            if (wrapping) {
                for (int tries = 0;; ++tries) {
                    float const word = MeasureWord(at, scaleX);
                    if (ht > maxHeight) {
                        // The line that broke the limit is taken off again: with a line of 20, a
                        // step of 30 and maxHeight 50, ht goes 20, 50, 80 and falls back to 50.
                        ht = ht - advance > 0.0f ? ht - advance : 0.0f;
                        stop = true;
                        break;
                    }
                    if (line + word <= wrapWidth) break;
                    // A word that fits no line: without a line advance, or after too many empty lines, the
                    // text ends here rather than opening lines for ever.
                    if (line == 0.0f && (!(advance > 0.0f) || tries >= kMaxWrapSteps)) {
                        stop = true;
                        break;
                    }
                    w = w > line ? w : line;
                    line = 0.0f;
                    ht += advance;
                    // One byte is overwritten in place, so the text keeps its length; at the very
                    // start there is no byte before the word.
                    if (insertBreaks && at != text) at[-1] = 0x0A;
                    if (*at == 0) {
                        stop = true;
                        break;
                    }
                }
                if (stop) break;
            }
            Item const item = ReadItem(at, scaleX);
            if (item.kind == kEnd) break;
            if (item.kind == kLineFeed) {
                w = w > line ? w : line;
                ht += advance;
                line = 0.0f;
            } else {
                line += item.advance;
            }
            at += item.bytes;
        }
        w = w > line ? w : line;
    }
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = ht;
    return at;
}

// ---- Queueing -----------------------------------------------------------------------------------

void NFont::EmptyTextBuffer() {
    used = 0;
    // A caller may put new text at the same address, so the new generation keeps QueueString from
    // sharing a copy made before the buffer was emptied.
    ++bufferGeneration;
    refusedThisFrame = false;
}

void NFont::QueueString(char const* text, int length, NColor32 topColor, NColor32 bottomColor, bool gradient, float x, float y,
                        float scaleX, float scaleY, float wrapWidth, float maxHeight, float lineSpacing, bool reuse) {
    if (text == nullptr || length <= 0) return;
    char const* copy = nullptr;
    if (reuse && text == lastCopySource && lastCopyGeneration == bufferGeneration && lastCopyLength <= used) {
        // The last copy is the tail of the taken bytes: with used 18 and a seven-byte copy it
        // starts at 11. The length test above also covers RenewDynamic, which sets used to 0
        // without a new generation.
        copy = textBuffer + used - lastCopyLength;
    } else {
        // Equality is refused to leave room for the terminator: an empty buffer of 8192 takes 8191
        // bytes. Subtracting avoids an overflow in used + length.
        if (length >= kTextBufferBytes - used) {
            // The buffer holds one frame's text; what does not fit is dropped for this frame.
            if (!refusalLogged) LogLine("Dev Error: Font rendering exceeded maximum characters per frame.");
            refusalLogged = true;
            refusedThisFrame = true;
            return;
        }
        char* const out = textBuffer + used;
        std::memcpy(out, text, static_cast<size_t>(length));
        out[length] = 0;
        // An inline image cut short by the length would read past the copy: the string ends before it.
        for (int i = 0; i < length;) {
            // A complete escape is jumped over whole, since its ids may contain 0x7F. With length
            // 20 a marker at 7 stays, as 7 + 13 = 20, and one at 10 is cut.
            if (static_cast<unsigned char>(out[i]) == kInlineImageMarker) {
                if (i + kEscapeBytes > length) {
                    out[i] = 0;
                    break;
                }
                i += kEscapeBytes;
            } else {
                ++i;
            }
        }
        lastCopySource = text;
        lastCopyLength = length + 1;
        lastCopyGeneration = bufferGeneration;
        used += length + 1;
        copy = out;
    }
    QueuedString q;
    q.text = copy;
    q.x = x;
    q.y = y;
    q.scaleX = scaleX;
    q.scaleY = scaleY;
    q.wrapWidth = wrapWidth;
    q.maxHeight = maxHeight;
    q.lineSpacing = lineSpacing;
    q.topColor = topColor;
    q.bottomColor = gradient ? bottomColor : topColor;
    queue.push(q);
}

void NFont::QueueShadowedString(char const* text, int length, NColor32 topColor, NColor32 bottomColor, bool gradient, float x, float y,
                                float scaleX, float scaleY, float wrapWidth, float maxHeight, float lineSpacing, float shadowX,
                                float shadowY) {
    // The alpha is kept so that the shadow fades with its text; with gradient off, the top shadow
    // colour serves both edges. The shadow is queued first because strings are drawn in queue
    // order and the text belongs on top.
    NColor32 const topShadow(0, 0, 0, topColor.a);
    NColor32 const bottomShadow(0, 0, 0, bottomColor.a);
    QueueString(text, length, topShadow, bottomShadow, false, x + shadowX, y + shadowY, scaleX, scaleY, wrapWidth, maxHeight, lineSpacing,
                false);
    QueueString(text, length, topColor, bottomColor, gradient, x, y, scaleX, scaleY, wrapWidth, maxHeight, lineSpacing, true);
}

void NFont::DrawString(NFontParams const& p) {
    int const length = p.length >= 0 ? p.length : p.NString::length;
    // Compares the squared offset, so direction does not matter and the threshold is a distance of
    // 0.01: (0.005, 0.005) gives 0.00005 and no shadow.
    if (p.shadowX * p.shadowX + p.shadowY * p.shadowY > 0.0001f) {
        QueueShadowedString(p.text, length, p.topColor, p.bottomColor, p.gradient, p.x, p.y, p.scaleX, p.scaleY, p.wrapWidth, p.maxHeight,
                            p.lineSpacing, p.shadowX, p.shadowY);
    } else {
        QueueString(p.text, length, p.topColor, p.bottomColor, p.gradient, p.x, p.y, p.scaleX, p.scaleY, p.wrapWidth, p.maxHeight,
                    p.lineSpacing, false);
    }
}

char const* NFont::MeasureString(NFontParams const& p, float* width, float* height) {
    int const length = p.length >= 0 ? p.length : p.NString::length;
    return LayoutString(p.text, length, width, height, p.insertBreaks, p.scaleX, p.scaleY, p.wrapWidth, p.maxHeight, p.lineSpacing);
}

// ---- Drawing ------------------------------------------------------------------------------------

// True when the font draws with the engine's HUD shader, which multiplies the vertex colour's alpha into its
// output and blends by it: a character of transparent colours changes no pixel there. Another shader may not.
static bool TransparentCharactersDrawNothing(NMaterialInterface* material) {
    NDefaultHUDMaterial const* const hud = Cast<NDefaultHUDMaterial>(static_cast<NRTTIBase*>(material));
    return hud != nullptr && hud->shaderFile != nullptr && std::strcmp(hud->shaderFile, "__VORK_Default_HUD.fxo") == 0;
}

// The queue index, the text position and the pen live outside both loops, so a string cut by a
// full batch goes on in the next: 700 visible characters make batches of 512 and 188. A null
// position asks for the next string.
void NFont::RenderWith(NRenderer* renderer, NRenderableInst*) {
    float const h = static_cast<float>(GetLineHeight());
    bool const skipTransparent = TransparentCharactersDrawNothing(GetMaterial());
    uint32_t si = 0;
    char const* at = nullptr;
    float penX = 0.0f, penY = 0.0f;
    NColor32 const shadowBlack(0, 0, 0, 255);
    while (si < queue.count) {
        int n = 0;
        while (si < queue.count && n + 4 <= kMaxVertices) {
            QueuedString const& q = queue[si];
            if (at == nullptr) {
                at = q.text;
                penX = q.x;
                penY = -q.y;
            }
            bool const wrapping = q.wrapWidth > 0.0f || q.maxHeight > 0.0f;
            float const lineStep = h * q.scaleY * q.lineSpacing;
            bool endString = false;
            float word = wrapping ? MeasureWord(at, q.scaleX) : 0.0f;
            Item const item = ReadItem(at, q.scaleX);
            if (item.kind == kEnd) {
                endString = true;
            } else if (item.kind == kLineFeed) {
                penX = q.x;
                penY -= lineStep;
                at += item.bytes;
            } else {
                if (wrapping) {
                    // Ends the string when the line's lower edge would pass the box. For y 100,
                    // maxHeight 50, line height 20 and step 30, the first two lines end at -120
                    // and -150, which just fits; a third would end at -180.
                    if (penY - h * q.scaleY < -(q.y + q.maxHeight)) {
                        endString = true;
                    } else if (penX + word > q.x + q.wrapWidth) {
                        // A word too wide for an empty line never fits: the string ends instead of opening
                        // lines until its height runs out (which draws nothing more either).
                        if (penX == q.x || !(lineStep > 0.0f)) {
                            endString = true;
                        } else {
                            penX = q.x;
                            penY -= lineStep;
                        }
                        if (!endString) continue;  // the same position again on the new line
                    }
                }
                if (!endString) {
                    if (item.kind == kCharacter) {
                        NFontMapping const& m = *item.mapping;
                        // Lead, width and trail together move the pen by the advance ReadItem
                        // reports; a negative lead can overlap the preceding character.
                        penX += m.lead * q.scaleX;
                        float const right = penX + m.width * q.scaleX;
                        float const bottom = penY - h * q.scaleY;
                        // Half of what the width leaves of the line height, as a fraction of it:
                        // width 16 at height 32 gives 0.25. The guard avoids dividing by zero
                        // before a table is read.
                        float const g = h > 0.0f ? (h - m.width) / (2.0f * h) : 0.0f;
                        // Text fading in starts fully transparent: its characters take no place in the batch.
                        bool const invisible = skipTransparent && q.topColor.a == 0 && q.bottomColor.a == 0;
                        if (!invisible) {
                            quads.StageQuad(n, penX, penY, right, bottom, m.leftU, m.topV, m.rightU, m.bottomV, g, q.topColor, q.bottomColor);
                            n += 4;
                        }
                        penX += (m.width + m.trail) * q.scaleX;
                    } else if (item.kind == kImage && item.glyphSet != nullptr) {
                        NColor32 top = q.topColor;
                        NColor32 bottom = q.bottomColor;
                        if (untintedImages) {
                            bool const shadow = top.GetPacked() == shadowBlack.GetPacked() && bottom.GetPacked() == shadowBlack.GetPacked();
                            if (!shadow) top = bottom = NColor32(255, 255, 255, 255);
                        }
                        // Images take no place in this batch: the glyph set queues them for its
                        // own draw and moves penX by the product ReadItem measured.
                        item.glyphSet->QueueGlyph(item.glyphName, &penX, penY, top, bottom, h, q.scaleX, q.scaleY, q.wrapWidth, q.maxHeight,
                                                  q.lineSpacing, true);
                    }
                    at += item.bytes;
                }
            }
            if (endString) {
                ++si;
                at = nullptr;
            }
        }
        FlushBatch(renderer, n);
    }
    queue.setSize(0);
    EmptyTextBuffer();
}

void NFont::FlushBatch(NRenderer* renderer, int n) {
    ++batchesDrawn;
    verticesDrawn += n;
    quads.Draw(renderer, n);
}

void NFont::ReleaseDynamic() { quads.Release(); }

void NFont::RenewDynamic() {
    // The queue survives a device reset; its strings still point into the text buffer, so the buffer is
    // emptied only when nothing is queued (a later copy must not overwrite a string still to be drawn).
    if (queue.count == 0) used = 0;
    quads.Renew();  // without a GPU the font queues and walks, and draws nothing
}

void NFont::Tick(uint8_t, float) {}

void NFont::PostTick(uint8_t, float) {
    queue.setSize(0);
    lastCopySource = nullptr;
    lastCopyLength = 0;
    EmptyTextBuffer();
}
