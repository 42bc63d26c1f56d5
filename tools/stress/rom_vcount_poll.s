@ Processor stress cartridge: a cartridge-ROM loop that polls VCOUNT while
@ sprites and alpha blending are on.
@
@ Start-up turns on a bitmap-free tiled screen with eight 16x16 sprites
@ blended over background 0, then the THUMB main loop in ROM waits for line
@ 160 by reading VCOUNT, moves the sprites by one pixel and waits for the
@ line to pass, every frame.

    .include "cart_header.inc"
    cart_header "WG STRESS VC", "WGSV"

    .equ IO,       0x04000000
    .equ DISPCNT,  0x000
    .equ VCOUNT,   0x006
    .equ BG0CNT,   0x008
    .equ BLDCNT,   0x050
    .equ BLDALPHA, 0x052
    .equ PALETTE,  0x05000000
    .equ VRAM,     0x06000000
    .equ OAM,      0x07000000

start:
    mov     r0, #IO
    @ background 0: tiles at 0x06000000, map at 0x06008000 (block 16)
    ldr     r1, =0x1000
    strh    r1, [r0, #BG0CNT]
    @ sprites blended as first target over background 0: alpha 8/8
    ldr     r1, =0x0150
    strh    r1, [r0, #BLDCNT]
    ldr     r1, =0x0808
    strh    r1, [r0, #BLDALPHA]
    @ palettes: background colour 1 blue, sprite colour 1 red
    ldr     r2, =PALETTE
    ldr     r1, =0x7C00
    strh    r1, [r2, #2]
    add     r2, r2, #0x200
    mov     r1, #0x1F
    strh    r1, [r2, #2]
    @ background tile 0 and sprite tiles filled with colour 1 (4 bits each)
    ldr     r2, =VRAM
    ldr     r1, =0x11111111
    mov     r3, #8
bg_tile:
    str     r1, [r2], #4
    subs    r3, r3, #1
    bne     bg_tile
    ldr     r2, =VRAM + 0x10000
    mov     r3, #32
obj_tile:
    str     r1, [r2], #4
    subs    r3, r3, #1
    bne     obj_tile
    @ eight 16x16 sprites, tile 0, in a row
    ldr     r2, =OAM
    mov     r3, #0
sprite:
    mov     r1, r3, lsl #4          @ y = 16 * i
    strh    r1, [r2], #2
    ldr     r1, =0x4000             @ size 16x16
    orr     r1, r1, r3, lsl #5      @ x = 32 * i
    strh    r1, [r2], #2
    mov     r1, #0
    strh    r1, [r2], #4            @ tile 0, skip the affine word
    add     r3, r3, #1
    cmp     r3, #8
    bne     sprite
    @ mode 0, background 0 and sprites, one-dimensional sprite tiles
    ldr     r1, =0x1140
    strh    r1, [r0, #DISPCNT]
    adr     r1, main + 1
    bx      r1
    .pool

    .thumb
    .align  2
main:
    ldr     r4, =IO + VCOUNT
    ldr     r5, =OAM + 2
    mov     r6, #160
frame:
wait_vblank:
    ldrh    r0, [r4]
    cmp     r0, r6
    bne     wait_vblank
    @ every sprite one pixel to the right
    mov     r1, #0
move:
    lsl     r2, r1, #3
    ldrh    r3, [r5, r2]
    add     r3, r3, #1
    strh    r3, [r5, r2]
    add     r1, r1, #1
    cmp     r1, #8
    bne     move
wait_line:
    ldrh    r0, [r4]
    cmp     r0, r6
    beq     wait_line
    b       frame
    .pool
