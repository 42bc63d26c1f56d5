# Assembles a GBA program from an ARM assembly source with the arm-none-eabi
# binutils into a raw cartridge image linked at 0x08000000, then fixes up the
# header checksum so the image is a valid cartridge.
find_program(ARM_AS arm-none-eabi-as REQUIRED)
find_program(ARM_LD arm-none-eabi-ld REQUIRED)
find_program(ARM_OBJCOPY arm-none-eabi-objcopy REQUIRED)

function(wg_assemble_cartridge source output)
  get_filename_component(name ${output} NAME_WE)
  get_filename_component(outdir ${output} DIRECTORY)
  set(object ${outdir}/${name}.o)
  set(elf ${outdir}/${name}.elf)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${ARM_AS} -mcpu=arm7tdmi -I ${CMAKE_SOURCE_DIR}/tests/asm -I ${CMAKE_SOURCE_DIR}/tools/demo -o ${object} ${source}
    COMMAND ${ARM_LD} -Ttext=0x08000000 -e 0x08000000 -o ${elf} ${object}
    COMMAND ${ARM_OBJCOPY} -O binary ${elf} ${output}
    COMMAND $<TARGET_FILE:wg-cartfix> ${output}
    DEPENDS ${source} wg-cartfix
    COMMENT "Assembling ${name}"
    VERBATIM)
endfunction()
