# The game's data folder in the build tree, laid out as it is installed: the data files
# of the repository copied, and every sound clip rendered from its recipe. The game finds
# it next to its executable, so the build tree runs as it is and can be moved whole.
set(VELTO_BUILD_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)

# Clips by resource path under Audio/; each is rendered from assets/audio/<path>.recipe.
set(VELTO_SOUND_CLIPS
  BGM/BGM
  BGM/WaterStream_Loop
  SFX/Accept
  SFX/Ball_Collide
  SFX/Buy
  SFX/Coin
  SFX/Decline
  SFX/Finish_Cheer
  SFX/Finish_Hole_01
  SFX/GetSkin
  SFX/Launchpad
  SFX/Lose
  SFX/Merge
  SFX/Notification
  SFX/Random
  SFX/Spike
  SFX/Splash
  SFX/Upgrade
  SFX/Win
)

set(velto_sound_files)
foreach(clip IN LISTS VELTO_SOUND_CLIPS)
  set(recipe ${CMAKE_SOURCE_DIR}/assets/audio/${clip}.recipe)
  set(output ${VELTO_BUILD_ASSET_DIR}/audio/${clip}.ogg)
  # Music carries more detail than a click; both stay small enough for a phone download.
  if(clip MATCHES "^BGM/")
    set(quality 0.2)
  else()
    set(quality 0.35)
  endif()
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND soundgen ${recipe} ${output} --quality ${quality}
    DEPENDS soundgen ${recipe}
    COMMENT "Rendering sound ${clip}"
    VERBATIM)
  list(APPEND velto_sound_files ${output})
endforeach()

# The display face has no Chinese letters; the ones the language tables use come from a
# subset of AR PL UMing, cut at build time so the package stays small. Its embedding flag
# allows installing it with the game, which the usual sans faces' flags do not. The list
# of letters is read from the tables themselves (cmake/FallbackLetters.cmake).
find_program(VELTO_PYFTSUBSET pyftsubset REQUIRED)
set(VELTO_FALLBACK_FACE /usr/share/fonts/truetype/arphic/uming.ttc)
file(GLOB velto_language_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/lang/*.json)
set(velto_fallback_font ${VELTO_BUILD_ASSET_DIR}/fonts/Fallback.ttf)
set(velto_fallback_letters ${VELTO_BUILD_ASSET_DIR}/fonts/Fallback.txt)
add_custom_command(OUTPUT ${velto_fallback_font} ${velto_fallback_letters}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTO_BUILD_ASSET_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${velto_fallback_letters} "-DTABLES=${velto_language_tables}"
          -P ${CMAKE_SOURCE_DIR}/cmake/FallbackLetters.cmake
  COMMAND ${VELTO_PYFTSUBSET} ${VELTO_FALLBACK_FACE} --font-number=0
          --text-file=${velto_fallback_letters} --output-file=${velto_fallback_font}
          --no-hinting
  DEPENDS ${velto_language_tables} ${CMAKE_SOURCE_DIR}/cmake/FallbackLetters.cmake
  COMMENT "Cutting the fallback font to the Chinese letters of the language tables"
  VERBATIM)

# The font atlas the game reads at start instead of computing its distance fields, baked
# from the faces an installed game finds: Comfortaa Bold, else DejaVu Sans Bold, as the
# package depends. A start that finds other faces bakes its own (platform/Font.h).
set(velto_font_faces /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
                     /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(velto_font_atlas ${VELTO_BUILD_ASSET_DIR}/fonts/font-atlas.bin)
set(velto_present_font_faces)
foreach(face IN LISTS velto_font_faces)
  if(EXISTS ${face})
    list(APPEND velto_present_font_faces ${face})
  endif()
endforeach()
add_custom_command(OUTPUT ${velto_font_atlas}
  COMMAND velto_font_baker ${velto_font_atlas} ${velto_fallback_font} ${velto_fallback_letters} ${velto_font_faces}
  DEPENDS velto_font_baker ${velto_fallback_font} ${velto_fallback_letters} ${velto_present_font_faces}
  COMMENT "Baking the font atlas"
  VERBATIM)

add_custom_target(velto_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/stages ${VELTO_BUILD_ASSET_DIR}/stages
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/config ${VELTO_BUILD_ASSET_DIR}/config
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/lang ${VELTO_BUILD_ASSET_DIR}/lang
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/velto-assets.txt ${VELTO_BUILD_ASSET_DIR}/velto-assets.txt
  DEPENDS ${velto_sound_files} ${velto_fallback_font} ${velto_font_atlas}
  COMMENT "Game data into ${VELTO_BUILD_ASSET_DIR}")
