// The two composers: they paint a fetched background line into the output
// line through the window mask, with the line's colour effect. The effect is
// chosen once per call; each variant is its own loop.
#include "video/renderer.h"

namespace {

enum class Paint { Plain, Blend, Brighten, Darken };

Paint PaintFor(uint32_t firstBit) {
    if (!(Effects.FirstTargets & firstBit)) return Paint::Plain;
    constexpr Paint byEffect[4] = {Paint::Plain, Paint::Blend, Paint::Brighten, Paint::Darken};
    return byEffect[Effects.Effect];
}

// The pixel format and effect coefficients of the line, copied into the
// composer so that its stores cannot make it read them again per pixel.
struct LineColour {
    PixelFormatType Format;
    EffectState Fx;
};

// The format the colour arithmetic uses: the usual one of the depth as a
// constant, or the line's copy of the derived one.
template <typename P, bool Standard>
[[gnu::always_inline]] inline const PixelFormatType& FormatOf(const LineColour& lc) {
    if constexpr (Standard) return StandardFormat<P>;
    else return lc.Format;
}

// Screen column x shows palette index (0 transparent).
// Windowed: the mask is tested per pixel (it differs along the line).
// Opaque: the index is known not to be transparent.
// Track: something on the line reads PixelLayer, so it is written.
// Standard: the frame buffer has the usual format of its depth.
template <typename P, Paint Op, bool Windowed, bool Opaque, bool Track, bool Standard>
[[gnu::always_inline]] inline void ComposePixel(uint32_t index, int x, int bg, const LineColour& lc,
                                                P* __restrict out) {
    if constexpr (!Opaque)
        if (index == 0) return;
    if constexpr (Windowed)
        if (!((WindowMask[x] >> bg) & 1)) return;
    uint32_t q = HostPalette[index];
    const PixelFormatType& format = FormatOf<P, Standard>(lc);
    if constexpr (Op == Paint::Blend) {
        if ((lc.Fx.SecondTargets >> PixelLayer[x]) & 1) {
            if constexpr (Standard) q = BlendIn<P, true>(q, out[x], lc.Fx.Eva, lc.Fx.Evb);
            else q = Blend(q, out[x], format, lc.Fx.Eva, lc.Fx.Evb);
        }
    } else if constexpr (Op == Paint::Brighten) {
        q = Brighten(q, format, lc.Fx.Evy);
    } else if constexpr (Op == Paint::Darken) {
        q = Darken(q, format, lc.Fx.Evy);
    }
    out[x] = static_cast<P>(q);
    if constexpr (Track) PixelLayer[x] = static_cast<uint8_t>(bg + 1);
}

// Screen columns x0..x1-1 from entries[x + offset], four at a time where it
// can: four transparent entries (one 64-bit test) leave the line as it is,
// four opaque ones are painted without testing each.
template <typename P, Paint Op, bool Windowed, bool Track, bool Standard>
void ComposeSpan(const uint16_t* entries, int offset, int x0, int x1, int bg, P* __restrict out) {
    constexpr uint64_t LowBits = 0x0001000100010001, HighBits = 0x8000800080008000;
    const LineColour lc{PixelFormat, Effects};
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        uint64_t four;
        __builtin_memcpy(&four, entries + x + offset, 8);
        if (four == 0) continue;
        // No entry is 0 exactly when no lane borrows in four - 1 per lane.
        if (((four - LowBits) & ~four & HighBits) == 0) {
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
                ComposePixel<P, Op, Windowed, true, Track, Standard>(entries[x + offset + i], x + i, bg, lc, out);
        } else {
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
                ComposePixel<P, Op, Windowed, false, Track, Standard>(entries[x + offset + i], x + i, bg, lc, out);
        }
    }
    for (; x < x1; ++x) ComposePixel<P, Op, Windowed, false, Track, Standard>(entries[x + offset], x, bg, lc, out);
}

template <typename P, Paint Op, bool Windowed, bool Track, bool Standard>
void ComposeWrapped(int bg, int scroll, int width, P* out) {
    const uint16_t* entries = BgLine[bg].data();
    const int n = scroll + ScreenWidth < width ? ScreenWidth : width - scroll;
    ComposeSpan<P, Op, Windowed, Track, Standard>(entries, scroll, 0, n, bg, out);
    ComposeSpan<P, Op, Windowed, Track, Standard>(entries, -n, n, ScreenWidth, bg, out);
}

// Plain painting does no colour arithmetic, so it needs no format variant.
template <typename P, Paint Op, bool Windowed, bool Track>
void ComposeFormatted(int bg, int scroll, int width, P* out) {
    if constexpr (Op != Paint::Plain) {
        if (IsStandardFormat<P>()) return ComposeWrapped<P, Op, Windowed, Track, true>(bg, scroll, width, out);
    }
    ComposeWrapped<P, Op, Windowed, Track, false>(bg, scroll, width, out);
}

template <typename P, Paint Op, bool Windowed>
void ComposeTracked(int bg, int scroll, int width, P* out) {
    if (TrackPixelLayer)
        ComposeFormatted<P, Op, Windowed, true>(bg, scroll, width, out);
    else
        ComposeFormatted<P, Op, Windowed, false>(bg, scroll, width, out);
}

template <typename P, Paint Op>
void ComposeWindowed(int bg, int scroll, int width, P* out) {
    switch (WindowsFor(1u << bg)) {
    case LayerWindow::Hidden: break;
    case LayerWindow::Shown: ComposeTracked<P, Op, false>(bg, scroll, width, out); break;
    case LayerWindow::PerPixel: ComposeTracked<P, Op, true>(bg, scroll, width, out); break;
    }
}

}  // namespace

template <typename P>
void ComposeBgLine(int bg, int scroll, int width, P* out) {
    switch (PaintFor(1u << bg)) {
    case Paint::Plain: ComposeWindowed<P, Paint::Plain>(bg, scroll, width, out); break;
    case Paint::Blend: ComposeWindowed<P, Paint::Blend>(bg, scroll, width, out); break;
    case Paint::Brighten: ComposeWindowed<P, Paint::Brighten>(bg, scroll, width, out); break;
    case Paint::Darken: ComposeWindowed<P, Paint::Darken>(bg, scroll, width, out); break;
    }
}

namespace {

// BG2's raw colours of the bitmap modes. Positions outside the picture are
// transparent whatever the effect; black is an opaque colour. With alpha
// blending only the pixels over a second target change.
template <typename P, Paint Op, bool Windowed>
void ComposeBitmapWindowed(P* __restrict out) {
    const uint16_t* entries = BgLine[2].data();
    const PixelFormatType format = PixelFormat;
    const EffectState fx = Effects;
    for (int x = 0; x < ScreenWidth; ++x) {
        if constexpr (Windowed)
            if (!(WindowMask[x] & 0x04)) continue;
        const uint32_t v = entries[x];
        if (v == BitmapTransparent) continue;
        if constexpr (Op == Paint::Blend) {
            // PixelLayer keeps what lies beneath.
            if ((fx.SecondTargets >> PixelLayer[x]) & 1)
                out[x] = static_cast<P>(Blend(HostColour(v, format), out[x], format, fx.Eva, fx.Evb));
        } else {
            uint32_t q = HostColour(v, format);
            if constexpr (Op == Paint::Brighten) q = Brighten(q, format, fx.Evy);
            if constexpr (Op == Paint::Darken) q = Darken(q, format, fx.Evy);
            out[x] = static_cast<P>(q);
            PixelLayer[x] = 3;
        }
    }
}

template <typename P, Paint Op>
void ComposeBitmapSpan(P* out) {
    switch (WindowsFor(0x04)) {
    case LayerWindow::Hidden: break;
    case LayerWindow::Shown: ComposeBitmapWindowed<P, Op, false>(out); break;
    case LayerWindow::PerPixel: ComposeBitmapWindowed<P, Op, true>(out); break;
    }
}

}  // namespace

template <typename P>
void ComposeBitmapLine(P* out) {
    switch (PaintFor(0x04)) {
    case Paint::Plain: ComposeBitmapSpan<P, Paint::Plain>(out); break;
    case Paint::Blend: ComposeBitmapSpan<P, Paint::Blend>(out); break;
    case Paint::Brighten: ComposeBitmapSpan<P, Paint::Brighten>(out); break;
    case Paint::Darken: ComposeBitmapSpan<P, Paint::Darken>(out); break;
    }
}

template void ComposeBgLine<uint16_t>(int, int, int, uint16_t*);
template void ComposeBgLine<uint32_t>(int, int, int, uint32_t*);
template void ComposeBitmapLine<uint16_t>(uint16_t*);
template void ComposeBitmapLine<uint32_t>(uint32_t*);
