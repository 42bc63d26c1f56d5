// Colour special effects (alpha blending, brightness up and down) of the
// line, the sprite colour functions, and horizontal mosaic.
//
// The arithmetic works channel by channel on host pixels, so its precision is
// that of the host format (5 or 6 bits per channel at 16 bits, 8 at 32).
#include "video/renderer.h"

EffectState Effects;

void LoadLineEffects() {
    const uint32_t bldcnt = IoRead16(Reg::BLDCNT);
    const uint32_t bldalpha = IoRead16(Reg::BLDALPHA);
    Effects.Effect = (bldcnt >> 6) & 3;
    Effects.FirstTargets = bldcnt & 0x3F;
    // PixelLayer value v (1-4 for BG0-BG3, 6 for the backdrop) stands for
    // second-target bit v - 1; bit 0 stays clear, so a pixel no layer has
    // painted since reset is never a second target.
    Effects.SecondTargets = ((bldcnt >> 8) & 0x3F) << 1;
    Effects.Eva = bldalpha & 31;
    Effects.Evb = (bldalpha >> 8) & 31;
    Effects.Evy = IoRegs[Reg::BLDY] & 31;
}

uint32_t BackdropColour() {
    const uint32_t colour = HostPalette[0];
    if (!(Effects.FirstTargets & 0x20)) return colour;
    if (Effects.Effect == 2) return Brighten(colour);
    if (Effects.Effect == 3) return Darken(colour);
    return colour;
}

namespace {

uint32_t ObjPlain(uint32_t s, int, uint32_t) { return s; }
uint32_t ObjKeep(uint32_t, int, uint32_t d) { return d; }
uint32_t ObjBrighten(uint32_t s, int, uint32_t) { return Brighten(s); }
uint32_t ObjDarken(uint32_t s, int, uint32_t) { return Darken(s); }
uint32_t ObjBlendIfTarget(uint32_t s, int x, uint32_t d) { return IsSecondTarget(x) ? Blend(s, d) : s; }
uint32_t ObjBlend(uint32_t s, int, uint32_t d) { return Blend(s, d); }

// [sprite mode][effect][sprites are a first target]
constexpr ObjColourFn ObjColourTable[4][4][2] = {
    // normal
    {{ObjPlain, ObjPlain}, {ObjPlain, ObjBlendIfTarget}, {ObjPlain, ObjBrighten}, {ObjPlain, ObjDarken}},
    // semi-transparent: blends whatever the effect
    {{ObjBlendIfTarget, ObjBlendIfTarget},
     {ObjBlendIfTarget, ObjBlendIfTarget},
     {ObjBlend, ObjBlend},
     {ObjBlend, ObjBlend}},
    // object window: shapes no window here and stays invisible
    {{ObjKeep, ObjKeep}, {ObjKeep, ObjKeep}, {ObjKeep, ObjKeep}, {ObjKeep, ObjKeep}},
    // mode 3: drawn as normal, blended but never faded
    {{ObjPlain, ObjPlain}, {ObjPlain, ObjBlendIfTarget}, {ObjPlain, ObjPlain}, {ObjPlain, ObjPlain}},
};

}  // namespace

ObjColourFn ChooseObjColour(uint32_t objMode) {
    return ObjColourTable[objMode & 3][Effects.Effect][(Effects.FirstTargets >> 4) & 1];
}

template <typename P>
void ApplyMosaicH(P* out, int bg) {
    const uint32_t w = MosaicWidth();
    if (w == 0 || !(BgControl(bg) & 0x40)) return;
    for (uint32_t x = 0; x < ScreenWidth; x += w + 1)
        std::fill(out + x + 1, out + std::min<uint32_t>(x + w + 1, ScreenWidth), out[x]);
}

template void ApplyMosaicH<uint16_t>(uint16_t*, int);
template void ApplyMosaicH<uint32_t>(uint32_t*, int);
