@ A still picture in bitmap mode 3 for the screenshot tests: four marked
@ pixels on a black screen, then an endless loop (ARM code only).

    .include "cart_header.inc"
    cart_header "VIDEOSTILL  ", "AWGV"

start:
    mov     r0, #0x04000000
    ldr     r1, =0x0403             @ mode 3, BG2 on
    strh    r1, [r0]
    mov     r2, #0x06000000
    ldr     r1, =0x7FFF             @ (0, 0) white
    strh    r1, [r2]
    ldr     r1, =0x001F             @ (1, 0) red
    strh    r1, [r2, #2]
    ldr     r1, =0x4210             @ (2, 0) 16 of 31 in each channel
    strh    r1, [r2, #4]
    ldr     r2, =0x06012BFE         @ (239, 159) green
    ldr     r1, =0x03E0
    strh    r1, [r2]
1:  b       1b
    .pool
