# The web build's libraries under the names the native build finds them by, so the targets
# below are shared. SDL2, Bullet, libogg and libvorbis come from tools/build-web-deps.sh
# (VELTO_WEB_DEPS names its prefix); OpenAL and OpenGL ES are Emscripten's own; the
# header-only libraries are Debian's headers, each reached alone so that no host system
# header can leak into the wasm compile.
if(NOT VELTO_WEB_DEPS)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/build-web-deps.sh
                  OUTPUT_VARIABLE VELTO_WEB_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE deps_failed)
  if(deps_failed)
    message(FATAL_ERROR "tools/build-web-deps.sh could not build the web libraries")
  endif()
  set(VELTO_WEB_DEPS ${VELTO_WEB_DEPS} CACHE PATH "Prefix of the libraries built for the web" FORCE)
endif()

set(velto_web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${velto_web_headers})
foreach(dir nlohmann fmt spdlog CLI glm)
  file(CREATE_LINK /usr/include/${dir} ${velto_web_headers}/${dir} SYMBOLIC)
endforeach()

function(velto_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${velto_web_headers}")
endfunction()
velto_web_library(nlohmann_json::nlohmann_json)
velto_web_library(glm::glm)
velto_web_library(CLI11::CLI11)
velto_web_library(fmt::fmt)
velto_web_library(spdlog::spdlog)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_LINK_LIBRARIES fmt::fmt)
# No threads on the web: the services that had a worker run on the main loop instead.
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(CURL::libcurl INTERFACE IMPORTED)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VELTO_WEB_DEPS}/include/SDL2"
                                            INTERFACE_LINK_LIBRARIES "${VELTO_WEB_DEPS}/lib/libSDL2.a")
add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)
set_target_properties(PkgConfig::VORBISFILE PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VELTO_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${VELTO_WEB_DEPS}/lib/libvorbis.a;${VELTO_WEB_DEPS}/lib/libogg.a")
set(BULLET_INCLUDE_DIRS ${VELTO_WEB_DEPS}/include/bullet)
set(BULLET_LIBRARIES ${VELTO_WEB_DEPS}/lib/libBulletDynamics.a ${VELTO_WEB_DEPS}/lib/libBulletCollision.a
                     ${VELTO_WEB_DEPS}/lib/libLinearMath.a)
set(OPENAL_INCLUDE_DIR ${EMSCRIPTEN_SYSROOT}/include/AL)
set(OPENAL_LIBRARY -lopenal)
set(STB_INCLUDE_DIR /usr/include/stb)
set(EPOXY_INCLUDE_DIR ${velto_web_headers})
set(EPOXY_LIBRARY "")

# The game uses exceptions (flags, the data-folder lock); the routines' symmetric transfer
# needs wasm tail calls, which every current browser and node 20 have.
# The experimental coroutine header is the only one its libc++ has (see compat/coroutine).
add_compile_options(-fexceptions -mtail-call -isystem ${CMAKE_SOURCE_DIR}/src/platform/web/compat
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
