# vork_add_data_package(<package file name> <source folder>): builds build/bin/<package> from the
# data sources in the folder. "*.ndd.xml" sources are compiled to "*.ndd", "*.qdd.xml" to "*.qdd",
# "*.pal.txt" palette texts to RIFF "*.pal", "*.bmp.txt" picture texts to "*.bmp", "*.dds.txt" picture
# texts to 32-bit "*.dds", "*.font.txt" font descriptions to a baked glyph table "*.uv" with its sheet
# "*.dds", "*.m3d.txt" block masks to "*.m3d" meshes, "*.nm2.txt" tune texts to "*.nm2" tune files and
# "*.wav.txt" tune texts to "*.wav" sounds (rendered once through, filtered), "*.map.txt" map texts to
# "*.map", "*.swatch.txt" swatch texts to the swatch's "*.col", "*.cus" and "*.ani" files and
# "*.sheet.txt" tile sheets to 8-bit "*.bmp" and "*.gen.txt" generator texts to the file they
# name without the suffix by vorkpack; every other file is copied as it is. Each file
# is staged on its own, so touching one source restages that file and repacks only its package.
# A rendered tune goes through the multi-synth's filters (the DC remover, low- and high-pass; no reverb):
# the raw synthesizer output is all positive, and a sound left off centre steps when it starts and stops.
set(VORK_RENDERED_TUNE_EFFECTS 0xf00)

function(vork_add_data_package package source_dir)
  get_filename_component(source_dir ${source_dir} ABSOLUTE)
  string(REGEX REPLACE "\\.[^.]*$" "" stem ${package})
  set(stage_dir ${CMAKE_BINARY_DIR}/data/${stem})
  set(output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${package})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*)
  set(staged_files)
  foreach(relative ${sources})
    set(source ${source_dir}/${relative})
    if(relative MATCHES "\\.(ndd|qdd)\\.xml$")
      string(REGEX REPLACE "\\.xml$" "" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      add_custom_command(OUTPUT ${staged}
        COMMAND $<TARGET_FILE:vorkpack> compile ${source} ${staged}
        DEPENDS ${source} vorkpack
        COMMENT "Compiling ${relative}"
        VERBATIM)
    elseif(relative MATCHES "\\.map\\.txt$")
      # Map texts name the swatch texts beside them, whose collision types they are checked against.
      string(REGEX REPLACE "\\.txt$" "" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      get_filename_component(map_dir ${source} DIRECTORY)
      file(GLOB map_swatches CONFIGURE_DEPENDS ${map_dir}/*.swatch.txt)
      add_custom_command(OUTPUT ${staged}
        COMMAND $<TARGET_FILE:vorkpack> map ${source} ${staged}
        DEPENDS ${source} ${map_swatches} vorkpack
        COMMENT "Compiling ${relative}"
        VERBATIM)
    elseif(relative MATCHES "\\.swatch\\.txt$")
      # One swatch text gives the swatch's three files.
      string(REGEX REPLACE "\\.swatch\\.txt$" "" stem_name ${relative})
      set(staged ${stage_dir}/${stem_name}.col)
      set(staged_custom ${stage_dir}/${stem_name}.cus)
      set(staged_animation ${stage_dir}/${stem_name}.ani)
      add_custom_command(OUTPUT ${staged} ${staged_custom} ${staged_animation}
        COMMAND $<TARGET_FILE:vorkpack> swatch ${source} ${staged} ${staged_custom} ${staged_animation}
        DEPENDS ${source} vorkpack
        COMMENT "Compiling ${relative}"
        VERBATIM)
      list(APPEND staged_files ${staged_custom} ${staged_animation})
    elseif(relative MATCHES "\\.sheet\\.txt$")
      # Tile sheets become 8-bit indexed pictures.
      string(REGEX REPLACE "\\.sheet\\.txt$" ".bmp" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      add_custom_command(OUTPUT ${staged}
        COMMAND $<TARGET_FILE:vorkpack> sheet ${source} ${staged}
        DEPENDS ${source} vorkpack
        COMMENT "Compiling ${relative}"
        VERBATIM)
    elseif(relative MATCHES "\\.m3d\\.txt$")
      # Block masks extrude to ".m3d" mesh files.
      string(REGEX REPLACE "\\.txt$" "" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      add_custom_command(OUTPUT ${staged}
        COMMAND $<TARGET_FILE:vorkpack> mesh ${source} ${staged}
        DEPENDS ${source} vorkpack
        COMMENT "Compiling ${relative}"
        VERBATIM)
    elseif(relative MATCHES "\\.wav\\.txt$")
      # Tune texts named "*.wav.txt" are compiled and rendered once through to a WAVE sound.
      string(REGEX REPLACE "\\.txt$" "" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      set(tune ${CMAKE_BINARY_DIR}/data/${stem}-tunes/${staged_name}.nm2)
      add_custom_command(OUTPUT ${staged}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data/${stem}-tunes
        COMMAND $<TARGET_FILE:vorkpack> tune compile ${source} ${tune}
        COMMAND $<TARGET_FILE:vorkpack> tune render ${tune} ${staged} --effects ${VORK_RENDERED_TUNE_EFFECTS}
        DEPENDS ${source} vorkpack
        COMMENT "Rendering ${relative}"
        VERBATIM)
    elseif(relative MATCHES "\\.nm2\\.txt$")
      # Tune texts compile to ".nm2" tune files.
      string(REGEX REPLACE "\\.txt$" "" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      add_custom_command(OUTPUT ${staged}
        COMMAND $<TARGET_FILE:vorkpack> tune compile ${source} ${staged}
        DEPENDS ${source} vorkpack
        COMMENT "Compiling ${relative}"
        VERBATIM)
    elseif(relative MATCHES "\\.font\\.txt$")
      # A font is baked from a font file Debian ships (named in the description) into two files.
      string(REGEX REPLACE "\\.font\\.txt$" "" stem_name ${relative})
      set(staged ${stage_dir}/${stem_name}.uv)
      set(staged_sheet ${stage_dir}/${stem_name}.dds)
      add_custom_command(OUTPUT ${staged} ${staged_sheet}
        COMMAND $<TARGET_FILE:vorkpack> font ${source} ${staged} ${staged_sheet}
        DEPENDS ${source} vorkpack
        COMMENT "Baking ${relative}"
        VERBATIM)
      list(APPEND staged_files ${staged_sheet})
    elseif(relative MATCHES "\\.gen\\.txt$")
      # Generated content: the text names a vorkpack generator (the colour model, the television's meshes,
      # computed pictures) whose output is the file named without ".gen.txt".
      # Words beginning "./" or "../" name files beside the text, which the output depends on too.
      string(REGEX REPLACE "\\.gen\\.txt$" "" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      get_filename_component(gen_dir ${source} DIRECTORY)
      file(READ ${source} gen_text)
      string(REGEX REPLACE "#[^\n]*" "" gen_text "${gen_text}")
      string(REGEX MATCHALL "\\.\\.?/[^ \t\r\n]+" gen_inputs "${gen_text}")
      list(TRANSFORM gen_inputs PREPEND ${gen_dir}/)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
      add_custom_command(OUTPUT ${staged}
        COMMAND $<TARGET_FILE:vorkpack> gen ${source} ${staged}
        DEPENDS ${source} ${gen_inputs} vorkpack
        COMMENT "Generating ${relative}"
        VERBATIM)
    elseif(relative MATCHES "\\.(pal|bmp|dds)\\.txt$")
      string(REGEX REPLACE "\\.txt$" "" staged_name ${relative})
      set(staged ${stage_dir}/${staged_name})
      if(relative MATCHES "\\.pal\\.txt$")
        set(compiler palette)
      else()
        set(compiler bitmap)
      endif()
      add_custom_command(OUTPUT ${staged}
        COMMAND $<TARGET_FILE:vorkpack> ${compiler} ${source} ${staged}
        DEPENDS ${source} vorkpack
        COMMENT "Compiling ${relative}"
        VERBATIM)
    else()
      set(staged ${stage_dir}/${relative})
      add_custom_command(OUTPUT ${staged}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}
        DEPENDS ${source}
        VERBATIM)
    endif()
    list(APPEND staged_files ${staged})
  endforeach()

  # A source removed since the last build must not linger in the stage and be packed again.
  if(EXISTS ${stage_dir})
    file(GLOB_RECURSE existing LIST_DIRECTORIES false ${stage_dir}/*)
    foreach(file ${existing})
      if(NOT file IN_LIST staged_files)
        file(REMOVE ${file})
      endif()
    endforeach()
  endif()
  file(MAKE_DIRECTORY ${stage_dir})

  add_custom_command(OUTPUT ${output}
    COMMAND $<TARGET_FILE:vorkpack> create ${output} ${stage_dir}
    DEPENDS ${staged_files} vorkpack
    COMMENT "Packing ${package}"
    VERBATIM)
  add_custom_target(data_${stem} ALL DEPENDS ${output})
  # Test programs that start the game read these packages: building one test program alone packs them too.
  set_property(GLOBAL APPEND PROPERTY VORK_DATA_TARGETS data_${stem})
endfunction()
