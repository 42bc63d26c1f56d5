@ Wrenhollowgate demo cartridge.
@ Draws a colour gradient in bitmap mode 3 and counts frames in work RAM.

    .arm
    .section .text
    .global _start
_start:
    b       start

    @ Header: logo area (left zero), title, codes; the fixed byte and the
    @ checksum are filled in by wg-cartfix at build time.
    .fill   156, 1, 0
    .ascii  "WRENHOLLOW  "          @ title, 12 bytes at 0xA0
    .ascii  "AWGE"                  @ game code
    .ascii  "01"                    @ maker code
    .byte   0x96, 0, 0              @ fixed byte, unit code, device type
    .fill   7, 1, 0
    .byte   0                       @ software version
    .byte   0                       @ header checksum (patched)
    .byte   0, 0

start:
    mov     r0, #0x04000000
    ldr     r1, =0x0403             @ mode 3, BG2 on
    strh    r1, [r0]

    @ Fill the 240x160 screen: colour = (x >> 3) | (y >> 3) << 5.
    mov     r2, #0x06000000
    mov     r4, #0                  @ y
1:  mov     r3, #0                  @ x
2:  mov     r5, r3, lsr #3
    mov     r6, r4, lsr #3
    orr     r5, r5, r6, lsl #5
    strh    r5, [r2], #2
    add     r3, r3, #1
    cmp     r3, #240
    blt     2b
    add     r4, r4, #1
    cmp     r4, #160
    blt     1b

    @ Count frames: wait for VCOUNT to reach 160, then for it to leave.
    ldr     r7, =0x03000000
    mov     r8, #0
3:  ldrh    r1, [r0, #6]
    cmp     r1, #160
    bne     3b
    add     r8, r8, #1
    str     r8, [r7]
4:  ldrh    r1, [r0, #6]
    cmp     r1, #160
    beq     4b
    b       3b

    .pool
