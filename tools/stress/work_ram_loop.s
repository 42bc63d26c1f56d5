@ Processor stress cartridge: a tight ALU loop in internal work RAM.
@
@ Start-up copies the loop into internal work RAM and jumps there; the loop
@ never waits, stores nothing and runs until the machine stops, so every
@ cycle of every frame goes to ARM data processing fetched from the fastest
@ region. The display stays in forced blank.

    .include "cart_header.inc"
    cart_header "WG STRESS WR", "WGSW"

    .equ IWRAM, 0x03000000

start:
    adr     r0, loop
    adr     r1, loop_end
    ldr     r2, =IWRAM
copy:
    ldr     r3, [r0], #4
    str     r3, [r2], #4
    cmp     r0, r1
    blo     copy
    mov     r0, #0
    mov     r2, #0
    ldr     r3, =IWRAM
    bx      r3

@ Copied to internal work RAM: a counter, a mix of shifts and an inner
@ count-down, taken round forever.
loop:
    mov     r1, #0x1000
inner:
    add     r0, r0, #1
    eor     r2, r2, r0, lsl #3
    add     r2, r2, r2, ror #7
    subs    r1, r1, #1
    bne     inner
    b       loop
loop_end:
    .pool
