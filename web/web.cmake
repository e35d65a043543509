# The game as a browser page: zaz.js, zaz.wasm and zaz.data (the files packed
# into its memory file system) in the build folder; scripts/web-site.sh puts
# them beside the page, its manifest, service worker and the voice.
set(ZAZ_HOST_BUILD "" CACHE PATH "A native build of this tree: the page packs the assets it made")
if(NOT EXISTS "${ZAZ_HOST_BUILD}/assets/art-sizes.json")
  message(FATAL_ERROR "ZAZ_HOST_BUILD must name a native build whose assets are made (art-sizes.json)")
endif()

target_link_options(zaz PRIVATE
  # SDL calls these from its own JavaScript; the link keeps them only if named.
  # (named in a file: a dollar sign does not survive the build's quoting)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=[_main,_zaz_web_back,_zaz_web_probe,_zaz_web_where] -sEXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString]
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  # The data, the font and the art's sizes are in the first download; the
  # voice's manifest too, the voice itself is fetched after the first frame.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${ZAZ_HOST_BUILD}/assets/font.ttf@/assets/font.ttf"
  "SHELL:--preload-file ${ZAZ_HOST_BUILD}/assets/art-sizes.json@/assets/art-sizes.json"
  "SHELL:--preload-file ${ZAZ_HOST_BUILD}/assets/voice/manifest.json@/assets/voice/manifest.json")
set_property(TARGET zaz APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)

# The headless runs for node (web/node): the libraries above, compiled once
# for both, with a main of their own and no window, so the dumps the page's
# simulation gives can be compared with the native build's
# (scripts/web-dumps.sh). The game's files are built into it.
# Its commands are read by the program's own command line (CLI11).
add_executable(zaz-headless ${CMAKE_SOURCE_DIR}/web/node/HeadlessMain.cpp ${CMAKE_SOURCE_DIR}/tools/trace/Trace.cpp
                            ${CMAKE_SOURCE_DIR}/src/app/CommandLine.cpp)
add_dependencies(zaz-headless zaz_version)
target_include_directories(zaz-headless PRIVATE ${CMAKE_SOURCE_DIR}/tools/trace ${CMAKE_SOURCE_DIR}/tests/support
                                                ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(zaz-headless PRIVATE zaz_appcore zaz_bot CLI11::CLI11 zaz_warnings)
target_link_options(zaz-headless PRIVATE
  -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -lnodefs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node/pre.js"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--embed-file ${ZAZ_HOST_BUILD}/assets/art-sizes.json@/assets/art-sizes.json"
  "SHELL:--embed-file ${ZAZ_HOST_BUILD}/assets/voice/manifest.json@/assets/voice/manifest.json")
set_property(TARGET zaz-headless APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/node/pre.js)
