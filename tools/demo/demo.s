@ Wrenhollowgate demo cartridge.
@
@ A scrolling tiled background (tiles unpacked with the system ROM's LZ77
@ service), eight bouncing balls as sprites blended over it after a fade-in,
@ a square-wave melody stepped by a timer interrupt and a plucked sample
@ streamed to sound FIFO A by DMA. The d-pad steers the first ball and A
@ changes its colour. Start-up runs in ARM state, the main loop in THUMB,
@ the interrupt handler in ARM.

    .equ IO,          0x04000000
    .equ DISPCNT,     0x000
    .equ DISPSTAT,    0x004
    .equ BG0CNT,      0x008
    .equ BG0HOFS,     0x010
    .equ BG0VOFS,     0x012
    .equ BLDCNT,      0x050
    .equ BLDALPHA,    0x052
    .equ BLDY,        0x054
    .equ SOUND1CNT_L, 0x060
    .equ SOUND1CNT_H, 0x062
    .equ SOUND1CNT_X, 0x064
    .equ SOUNDCNT_L,  0x080
    .equ SOUNDCNT_H,  0x082
    .equ SOUNDCNT_X,  0x084
    .equ DMA1SAD,     0x0BC
    .equ DMA1DAD,     0x0C0
    .equ DMA1CNT_H,   0x0C6
    .equ DMA3SAD,     0x0D4
    .equ DMA3DAD,     0x0D8
    .equ DMA3CNT_L,   0x0DC
    .equ TM0CNT_L,    0x100
    .equ TM1CNT_L,    0x104
    .equ KEYINPUT,    0x130
    .equ IE,          0x200
    .equ IF,          0x202
    .equ IME,         0x208

    .equ SAMPLE,      0x02000000      @ the generated sample, in external work RAM
    .equ SAMPLE_LEN,  4096
    .equ VARS,        0x03000000      @ variables in internal work RAM
    .equ V_FRAME,     0               @ frames counted by the VBlank interrupt
    .equ V_STEP,      4               @ melody step counted by the timer interrupt
    .equ V_BALLS,     8               @ 8 balls: x, y, dx, dy as halfwords
    .equ SHADOW_OAM,  0x03000100      @ 8 sprite entries, copied to OAM by DMA
    .equ IRQ_VECTOR,  0x03007FFC
    .equ IRQ_FLAGS,   0x03007FF8

    .include "cart_header.inc"
    cart_header "WRENHOLLOW  ", "AWGE"

start:
    mov     r12, #IO
    ldr     r0, =irq_handler
    ldr     r1, =IRQ_VECTOR
    str     r0, [r1]

    @ Palettes by DMA 3: background colours, then the sprite colours.
    ldr     r0, =bg_palette
    mov     r1, #0x05000000
    mov     r2, #32
    bl      dma3_copy16
    ldr     r0, =obj_palette
    ldr     r1, =0x05000200
    mov     r2, #32
    bl      dma3_copy16

    @ Background tiles: LZ77-compressed, unpacked into character block 0.
    ldr     r0, =bg_tiles_lz
    mov     r1, #0x06000000
    swi     0x120000                @ LZ77UnCompVram

    @ Sprite tile 0 by DMA 3.
    ldr     r0, =ball_tile
    ldr     r1, =0x06010000
    mov     r2, #16
    bl      dma3_copy16

    @ The rest of the set-up runs in THUMB state.
    ldr     r0, =setup_thumb + 1
    bx      r0

@ DMA 3 copy of r2 halfwords from r0 to r1, started at once.
dma3_copy16:
    add     r3, r12, #DMA3SAD
    str     r0, [r3]
    str     r1, [r3, #4]
    orr     r2, r2, #0x80000000     @ count in the low half, enable in the high half
    str     r2, [r3, #8]
    bx      lr

@ The interrupt handler, entered in ARM state with LR pointing at the
@ system ROM's return sequence.
irq_handler:
    mov     r0, #IO
    add     r0, r0, #0x200
    ldrh    r1, [r0, #2]            @ IF
    ldrh    r2, [r0]                @ IE
    and     r1, r1, r2
    strh    r1, [r0, #2]            @ acknowledge
    ldr     r2, =IRQ_FLAGS          @ tell the system ROM's wait services
    ldrh    r3, [r2]
    orr     r3, r3, r1
    strh    r3, [r2]
    ldr     r2, =VARS
    tst     r1, #0x01               @ vertical blank
    ldrne   r3, [r2, #V_FRAME]
    addne   r3, r3, #1
    strne   r3, [r2, #V_FRAME]
    tst     r1, #0x10               @ timer 1: next melody step
    bxeq    lr
    ldr     r3, [r2, #V_STEP]
    add     r3, r3, #1
    str     r3, [r2, #V_STEP]
    and     r1, r3, #15
    ldr     r2, =melody
    add     r2, r2, r1, lsl #1
    ldrh    r2, [r2]
    mov     r0, #IO
    ldr     r1, =0xF780             @ 50% duty, volume 15, decaying
    strh    r1, [r0, #SOUND1CNT_H]
    orr     r2, r2, #0x8000         @ restart the channel
    strh    r2, [r0, #SOUND1CNT_X]
    tst     r3, #15                 @ every 16 steps the sample plays again
    bxne    lr
    mov     r1, #0
    strh    r1, [r0, #DMA1CNT_H]
    mov     r1, #SAMPLE
    str     r1, [r0, #DMA1SAD]
    ldr     r1, =0xB640             @ enable, FIFO timing, repeat, 32-bit, fixed destination
    strh    r1, [r0, #DMA1CNT_H]
    bx      lr

    .pool

    .thumb
@ THUMB stores reach only small offsets, so I/O writes name the register
@ through a scratch register.
    .macro  set_io16 offset, value
    ldr     r0, =\value
    ldr     r1, =\offset
    strh    r0, [r7, r1]
    .endm
    .macro  set_io32 offset, value
    ldr     r0, =\value
    ldr     r1, =\offset
    str     r0, [r7, r1]
    .endm

    .align  2
setup_thumb:
    ldr     r7, =IO

    @ Tile map: screen block 31, tile (x ^ y) & 3, palette bank by quadrant.
    ldr     r0, =0x0600F800
    mov     r1, #0                  @ y
1:  mov     r2, #0                  @ x
2:  mov     r3, r1
    eor     r3, r2
    mov     r4, #3
    and     r3, r4
    mov     r4, r1
    add     r4, r2
    lsr     r4, r4, #4
    mov     r5, #1
    and     r4, r5
    lsl     r4, r4, #12
    orr     r3, r4
    strh    r3, [r0]
    add     r0, #2
    add     r2, #1
    cmp     r2, #32
    blt     2b
    add     r1, #1
    cmp     r1, #32
    blt     1b

    @ The sample: a 512 Hz sawtooth at 16384 Hz that decays to silence.
    ldr     r0, =SAMPLE
    mov     r1, #0
    ldr     r6, =SAMPLE_LEN
3:  lsl     r2, r1, #3
    mov     r3, #0xFF
    and     r2, r3
    sub     r2, #128
    sub     r3, r6, r1
    mul     r2, r3
    asr     r2, r2, #12
    strb    r2, [r0, r1]
    add     r1, #1
    cmp     r1, r6
    blt     3b

    @ Balls: start positions and speeds from a table.
    ldr     r0, =VARS + V_BALLS
    ldr     r1, =ball_start
    mov     r2, #64
4:  sub     r2, #2
    ldrh    r3, [r1, r2]
    strh    r3, [r0, r2]
    bne     4b

    @ Display: mode 0, background 0 and sprites, one-dimensional tiles.
    set_io16 BG0CNT, 0x1F01         @ BG0: priority 1, screen block 31
    set_io16 BLDCNT, 0x00F1         @ fade from black: BG0, sprites, backdrop
    set_io16 BLDY, 16
    set_io16 BLDALPHA, 0x0010       @ semi-transparent balls stay opaque during the fade
    set_io16 DISPCNT, 0x1140

    @ Sound: master on, tone channel 1 and FIFO A on both sides.
    set_io16 SOUNDCNT_X, 0x80
    set_io16 SOUNDCNT_L, 0x1177
    set_io16 SOUNDCNT_H, 0x0B06     @ tone 100%, FIFO A 100% both sides, timer 0, reset
    set_io16 SOUND1CNT_L, 0x08      @ no sweep
    set_io32 DMA1DAD, 0x040000A0    @ FIFO A as the destination of DMA 1
    set_io32 DMA1SAD, SAMPLE
    set_io16 DMA1CNT_H, 0xB640      @ enable, FIFO timing, repeat, 32-bit, fixed destination

    @ Timer 0 clocks the sample rate, timer 1 (1/8 s, interrupt) the melody.
    set_io32 TM0CNT_L, 0x0080FC00
    set_io32 TM1CNT_L, 0x00C3F800

    @ Interrupts: vertical blank and timer 1.
    set_io16 DISPSTAT, 0x08
    set_io16 IE, 0x11
    set_io16 IME, 1

main_loop:
    swi     5                       @ VBlankIntrWait
    ldr     r7, =IO
    ldr     r6, =VARS
    ldr     r5, [r6, #V_FRAME]

    @ Scroll the background.
    strh    r5, [r7, #BG0HOFS]
    lsr     r0, r5, #1
    strh    r0, [r7, #BG0VOFS]

    @ Fade in over the first 64 frames, then blend the sprites over BG0.
    ldr     r2, =IO + BLDCNT
    cmp     r5, #64
    bge     5f
    lsr     r0, r5, #2
    mov     r1, #16
    sub     r1, r0
    strh    r1, [r2, #BLDY - BLDCNT]
    b       6f
5:  ldr     r0, =0x0150             @ alpha: sprites over BG0
    strh    r0, [r2]
    lsr     r0, r5, #3
    mov     r1, #7
    and     r0, r1
    add     r0, #6                  @ EVA 6..13, EVB 8
    mov     r1, #8
    lsl     r1, r1, #8
    orr     r0, r1
    strh    r0, [r2, #BLDALPHA - BLDCNT]
6:
    @ Ball 0 follows the d-pad.
    ldr     r1, =KEYINPUT
    ldrh    r4, [r7, r1]
    mvn     r4, r4                  @ 1 = pressed
    add     r6, #V_BALLS
    ldrh    r0, [r6]                @ x
    mov     r1, #0x20               @ left
    tst     r4, r1
    beq     7f
    sub     r0, #2
7:  mov     r1, #0x10               @ right
    tst     r4, r1
    beq     8f
    add     r0, #2
8:  strh    r0, [r6]
    ldrh    r0, [r6, #2]            @ y
    mov     r1, #0x40               @ up
    tst     r4, r1
    beq     9f
    sub     r0, #2
9:  mov     r1, #0x80               @ down
    tst     r4, r1
    beq     10f
    add     r0, #2
10: strh    r0, [r6, #2]

    @ Balls 1-7 bounce inside the screen.
    mov     r3, #8
11: ldrh    r0, [r6, r3]            @ x
    add     r2, r3, #4
    ldrh    r1, [r6, r2]            @ dx
    add     r0, r1
    lsl     r0, r0, #16
    lsr     r0, r0, #16
    cmp     r0, #232
    bls     12f
    neg     r1, r1
    strh    r1, [r6, r2]
    add     r0, r1
    add     r0, r1
12: strh    r0, [r6, r3]
    add     r3, #2
    ldrh    r0, [r6, r3]            @ y
    add     r2, r3, #4
    ldrh    r1, [r6, r2]            @ dy
    add     r0, r1
    lsl     r0, r0, #16
    lsr     r0, r0, #16
    cmp     r0, #152
    bls     13f
    neg     r1, r1
    strh    r1, [r6, r2]
    add     r0, r1
    add     r0, r1
13: strh    r0, [r6, r3]
    add     r3, #6
    cmp     r3, #64
    blt     11b

    @ Shadow sprite table: attr0 = y (odd balls semi-transparent), attr1 = x,
    @ attr2 = tile 0, priority 0, palette bank (ball 0: 1 while A is held).
    ldr     r0, =SHADOW_OAM
    mov     r3, #0
14: lsl     r2, r3, #3              @ ball index * 8
    ldrh    r1, [r6, r2]            @ x
    ldr     r5, =0x01FF
    and     r1, r5
    strh    r1, [r0, #2]
    add     r2, #2
    ldrh    r1, [r6, r2]            @ y
    mov     r5, #0xFF
    and     r1, r5
    mov     r5, #1
    tst     r3, r5
    beq     15f
    mov     r5, #0x04
    lsl     r5, r5, #8              @ semi-transparent
    orr     r1, r5
15: strh    r1, [r0]
    mov     r1, #0
    cmp     r3, #0
    bne     16f
    mov     r5, #1
    tst     r4, r5                  @ A held
    beq     16f
    mov     r1, #1
    lsl     r1, r1, #12
16: strh    r1, [r0, #4]
    add     r0, #8
    add     r3, #1
    cmp     r3, #8
    blt     14b

    @ Copy the shadow table into OAM during the vertical blank.
    ldr     r0, =SHADOW_OAM
    ldr     r1, =0x07000000
    ldr     r2, =DMA3SAD
    add     r2, r7
    str     r0, [r2]
    str     r1, [r2, #4]
    ldr     r0, =0x80000020         @ 32 halfwords, now
    str     r0, [r2, #8]
    b       main_loop

    .pool

    .align  2
bg_palette:
    .hword  0x2800, 0x3C0F, 0x5294, 0x1CE7, 0x4631, 0x2D6B, 0x03FF, 0x7FFF
    .hword  0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000
    .hword  0x0C41, 0x1A8A, 0x2B2F, 0x0D84, 0x3E6C, 0x21C7, 0x7F60, 0x7FFF
    .hword  0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000
obj_palette:
    .hword  0x0000, 0x001F, 0x421F, 0x7FFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    .hword  0x0000, 0x7C00, 0x7E10, 0x7FFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0

@ Four 4-bit tiles (128 bytes) as an LZ77 stream: solid, checker, two
@ stripes, and a dot. Flags are read from the top bit down; 1 marks a
@ back-reference of ((len - 3) << 4 | (dist - 1) >> 8), (dist - 1) & 0xFF.
@ Every reference reaches at least two bytes back: the video-memory service
@ stores halfwords, so the byte just before the one being unpacked may not
@ have reached video memory yet.
bg_tiles_lz:
    .word   0x00008010              @ LZ77, 128 bytes
    .byte   0x30                    @ L L R R  L L L L
    .byte   0x11, 0x11, 0xF0, 0x01, 0x90, 0x01, 0x23, 0x23, 0x23, 0x23
    .byte   0x0C                    @ L L L L  R R L L
    .byte   0x32, 0x32, 0x32, 0x32, 0xF0, 0x07, 0x30, 0x07, 0x44, 0x44
    .byte   0x99                    @ R L L R  R L L R
    .byte   0xB0, 0x01, 0x55, 0x55, 0xB0, 0x01, 0xA0, 0x4C, 0x61, 0x16, 0x30, 0x03
    .byte   0x80                    @ R
    .byte   0x80, 0x01
    .align  2

ball_tile:
    .word   0x00111100, 0x01222210, 0x12223321, 0x12222321
    .word   0x12222221, 0x12222221, 0x01222210, 0x00111100

@ x, y, dx, dy for each ball.
ball_start:
    .hword  112, 76, 0, 0
    .hword  20, 30, 1, 1
    .hword  200, 40, 0xFFFF, 2
    .hword  60, 120, 2, 0xFFFF
    .hword  150, 100, 0xFFFE, 0xFFFE
    .hword  90, 10, 3, 1
    .hword  10, 140, 1, 0xFFFD
    .hword  220, 150, 0xFFFD, 0xFFFF

@ Tone channel periods (2048 - 131072 / Hz): C5 E5 G5 C6 G5 E5 D5 B4 ...
melody:
    .hword  1797, 1849, 1881, 1923, 1881, 1849, 1825, 1783
    .hword  1797, 1825, 1849, 1860, 1881, 1899, 1915, 1923
