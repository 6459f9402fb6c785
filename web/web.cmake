# The game for the browser, built with emcc (scripts/web.sh drives it). The libraries come
# from RACER_WEB_DEPS, built from Debian's sources by web/deps; the page, its .wasm and the
# packed content go to RACER_WEB_OUT.
set(RACER_WEB_DEPS "" CACHE PATH "Prefix holding the web build's SDL2, Bullet and SQLite")
set(RACER_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "Folder receiving index.html and its files")
if(NOT RACER_WEB_DEPS)
  message(FATAL_ERROR "RACER_WEB_DEPS is not set: build the web version with ./scripts/web.sh")
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Werror=return-type -fexceptions
  -Wno-deprecated-experimental-coroutine  # libc++ 13 has only the experimental coroutine types
  "SHELL:-include ${CMAKE_SOURCE_DIR}/web/include/charconv_float.hpp")
add_link_options(-fexceptions)

# Header-only libraries come from the machine's Debian packages, copied beside the deps so that
# emcc never sees the host's /usr/include.
set(web_include ${RACER_WEB_DEPS}/include)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
# libsndfile is not built for the browser; WAV files go through the engine's own reader.
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/audio/decode_sndfile.cpp)
add_library(platform OBJECT ${PLATFORM_SOURCES})
racer_precompile_headers(platform)
target_include_directories(platform PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/web/include
  ${web_include}/SDL2)
target_include_directories(platform SYSTEM PUBLIC ${web_include} ${web_include}/bullet
  ${web_include}/stb)
target_compile_definitions(platform PUBLIC RACER_SOURCE_DIR="/")
target_link_libraries(platform PUBLIC ${RACER_WEB_DEPS}/lib/libSDL2.a
  ${RACER_WEB_DEPS}/lib/libbullet.a ${RACER_WEB_DEPS}/lib/libsqlite3.a)

set(GAME_DIRS race vehicle camera opponents audio effects ui ads scenery)
set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(APPEND GAME_SOURCES ${dir_sources})
endforeach()
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)

add_executable(racer ${GAME_SOURCES} ${APP_SOURCES})
racer_precompile_headers(racer)
target_link_libraries(racer PRIVATE platform)
set_target_properties(racer PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${RACER_WEB_OUT})
set(web_fonts /usr/share/fonts/truetype/dejavu)
target_link_options(racer PRIVATE
  -sUSE_SDL=0 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=0 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -lidbfs.js -lopenal
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans.ttf@${web_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans-Bold.ttf@${web_fonts}/DejaVuSans-Bold.ttf")
# The packed content is made at link time: a changed content file relinks the page.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET racer APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html
  ${CMAKE_SOURCE_DIR}/web/pre.js ${web_content})
