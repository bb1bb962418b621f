# The browser page: the windowed game with SDL2 for the web, scenes, sprites, sounds and the font
# in the preloaded data file. Included by the top-level CMakeLists for emscripten builds; the page
# around it (index.html, boot.js, manifest, icons, service worker) is put together by
# tools/web/build-web.sh.

if(NOT GW_WEB_TARGET STREQUAL "page")
  return()
endif()
if(NOT TARGET gravewatch_window)
  message(FATAL_ERROR "the web page needs the windowed driver (src/platform/app/windowed)")
endif()

set(GW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "font put into the page's data file")
if(NOT EXISTS "${GW_WEB_FONT}")
  message(FATAL_ERROR "${GW_WEB_FONT}: not found (Debian package fonts-dejavu-core)")
endif()

add_executable(gravewatch_web ${CMAKE_SOURCE_DIR}/web/src/web_main.cpp)
target_link_libraries(gravewatch_web PRIVATE gravewatch_window)
set_target_properties(gravewatch_web PROPERTIES OUTPUT_NAME gravewatch
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)

file(GLOB_RECURSE GW_WEB_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json
  ${CMAKE_SOURCE_DIR}/assets/*.sprite ${CMAKE_SOURCE_DIR}/assets/*.sound)
set(GW_WEB_GLUE ${CMAKE_SOURCE_DIR}/web/src/web_glue.js)
set_property(TARGET gravewatch_web APPEND PROPERTY LINK_DEPENDS ${GW_WEB_DATA} ${GW_WEB_GLUE} ${GW_WEB_FONT})
# SDL2's audio and callbacks need these JS library functions; given through a file, since a '$'
# on the link line does not survive the generated makefiles.
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json "[\"\$autoResumeAudioContext\", \"\$dynCall\"]\n")
target_link_options(gravewatch_web PRIVATE
  "SHELL:-sENVIRONMENT=web"
  "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['ccall']"
  "SHELL:-sINITIAL_MEMORY=33554432"
  -lidbfs.js
  "SHELL:--pre-js ${GW_WEB_GLUE}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game/assets"
  "SHELL:--preload-file ${GW_WEB_FONT}@/game/fonts/DejaVuSans.ttf"
  "SHELL:--exclude-file *.md")
