# The game built for the web. VELTO_WEB_TARGET "page" makes the page (build/web: our
# index.html, velto.js, velto.wasm, velto.data, driven by the browser's frame loop, saves in
# IndexedDB); "node" makes a headless program for node (build/web-node/velto.js) that sees
# the host's files, so tests give it the same flags and files as the native game.
set(VELTO_WEB_TARGET page CACHE STRING "page or node")
set_property(CACHE VELTO_WEB_TARGET PROPERTY STRINGS page node)

# The data comes from the native tools (sound generator, atlas packer), built apart.
include(ExternalProject)
set(velto_host_dir ${CMAKE_BINARY_DIR}/host)
ExternalProject_Add(velto_host_data
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${velto_host_dir}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_BENCH=OFF
             -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target velto_data velto_ui_atlas
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
add_custom_target(velto_data DEPENDS velto_host_data)
add_custom_target(velto_ui_atlas DEPENDS velto_host_data)
set(VELTO_WEB_ASSET_DIR ${velto_host_dir}/assets)

# The desktop's network threads give way to the browser's fetch and navigator.onLine.
get_target_property(velto_platform_sources velto_platform SOURCES)
list(REMOVE_ITEM velto_platform_sources src/platform/services/HttpClient.cpp
                                        src/platform/services/NetworkReachability.cpp)
set_target_properties(velto_platform PROPERTIES SOURCES "${velto_platform_sources}")
target_sources(velto_platform PRIVATE
  src/platform/web/WebHttpClient.cpp
  src/platform/web/WebNetworkReachability.cpp
  src/platform/web/WebPage.cpp
)

set_target_properties(velto PROPERTIES SUFFIX .js)
# htons and ntohs: SDL's and the game's byte-order helpers are called from the JS side.
target_link_options(velto PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs
  -sFETCH=1 -lopenal -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -sTOTAL_STACK=5242880)
if(VELTO_WEB_TARGET STREQUAL "node")
  target_link_options(velto PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/node-pre.js")
else()
  find_file(VELTO_COMFORTAA_FONT Comfortaa-Bold.ttf PATHS /usr/share/fonts/truetype/comfortaa REQUIRED NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  find_file(VELTO_DEJAVU_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  add_compile_definitions(VELTO_WEB_PAGE)
  target_link_options(velto PRIVATE -sENVIRONMENT=web -lidbfs.js -sEXIT_RUNTIME=0
                      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/page-pre.js"
                      "SHELL:--preload-file ${VELTO_WEB_ASSET_DIR}@/assets"
                      # The text faces the desktop takes from Debian's font packages.
                      "SHELL:--preload-file ${VELTO_COMFORTAA_FONT}@/assets/fonts/Comfortaa-Bold.ttf"
                      "SHELL:--preload-file ${VELTO_DEJAVU_FONT}@/assets/fonts/DejaVuSans-Bold.ttf")
  # The page and its icon are ours; emcc's HTML output is not used.
  add_custom_command(TARGET velto POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${CMAKE_BINARY_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/velto.svg ${CMAKE_BINARY_DIR}/icon.svg
    VERBATIM)
endif()
