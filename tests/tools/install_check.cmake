# Installs the build into a fresh prefix and runs the installed runner:
# --version names the project version, --audio finds the audio module where
# the installation put it, and the runner itself needs no SDL.
#   cmake -DBUILD=DIR -DVERSION=X.Y -DCARTRIDGE=FILE -P install_check.cmake
set(prefix ${BUILD}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(runner ${prefix}/bin/wg-headless)

execute_process(COMMAND ${runner} --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "wg-headless (Wrenhollowgate) ${VERSION}\n")
  message(FATAL_ERROR "installed runner --version: status ${status}, output: ${out}")
endif()

execute_process(COMMAND ${runner} ${CARTRIDGE} --frames 2 --audio ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR err MATCHES "cannot load the audio device")
  message(FATAL_ERROR "installed runner --audio: status ${status}, standard error: ${err}")
endif()

execute_process(COMMAND ldd ${runner} OUTPUT_VARIABLE libraries)
if(libraries MATCHES "libSDL")
  message(FATAL_ERROR "the runner links SDL:\n${libraries}")
endif()
file(REMOVE_RECURSE ${prefix})
