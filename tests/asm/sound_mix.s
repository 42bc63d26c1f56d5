@ Sound fixture: channel 3 plays its power-on table (a square wave) at
@ 440 Hz on the left; sample channel A plays a 1024 Hz square wave (16
@ samples per cycle, 4 s of it) streamed by DMA 1 at the pace of timer 0
@ (1024 cycles per sample), on the right. ARM state only, no interrupts.

    .equ IO, 0x04000000

    .include "cart_header.inc"
    cart_header "SOUNDMIX    ", "ASME"

start:
    mov     r0, #IO
    mov     r1, #0x8F               @ SOUNDCNT_X: all channels allowed
    strh    r1, [r0, #0x84]
    ldr     r1, =0x4077             @ SOUNDCNT_L: master 7/7, channel 3 left
    strh    r1, [r0, #0x80]
    ldr     r1, =0x0906             @ SOUNDCNT_H: tones and A full, A right on timer 0, reset A
    strh    r1, [r0, #0x82]
    mov     r1, #0x80               @ SOUND3CNT_L: playback on
    strh    r1, [r0, #0x70]
    mov     r1, #0x2000             @ SOUND3CNT_H: full volume
    strh    r1, [r0, #0x72]
    ldr     r1, =0x876B             @ SOUND3CNT_X: restart, 65536 / (2048 - 1899) = 440 Hz
    strh    r1, [r0, #0x74]

    ldr     r1, =samples            @ DMA 1: 16 bytes per request into FIFO_A
    str     r1, [r0, #0xBC]
    ldr     r1, =0x040000A0
    str     r1, [r0, #0xC0]
    mov     r1, #4
    strh    r1, [r0, #0xC4]
    ldr     r1, =0xB640             @ enable, sound FIFO timing, repeat, words, fixed destination
    strh    r1, [r0, #0xC6]
    ldr     r1, =0x0080FC00         @ timer 0: reload 0xFC00, running
    str     r1, [r0, #0x100]
idle:
    b       idle

    .pool
    .align  2
samples:
    .rept   4096
    .byte   64, 64, 64, 64, 64, 64, 64, 64
    .byte   -64, -64, -64, -64, -64, -64, -64, -64
    .endr
