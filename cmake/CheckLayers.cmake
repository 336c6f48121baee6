# Fails when a game source includes a header of a folder above its own. The folders stand in layers, from the
# bottom: what a file may include is its own folder and the folders of the layers below it. The rules
# (combat, features, grid) also may not include frame/UI.h, the interface root.
#
#   cmake -DSOURCE_DIR=<the src folder> -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<the src folder>")
endif()

# One entry a layer; folders joined by "+" share a layer.
set(layers platform frame data encounter grid combat+features replay presentation progression tutorial scene frontends)
set(rules combat features grid)

set(below "")
set(problems "")
foreach(layer IN LISTS layers)
  string(REPLACE "+" ";" folders "${layer}")
  set(allowed ${below} ${folders})
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
      # Quoted and angle includes alike; a path with ".." is followed to the file it names.
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
      file(RELATIVE_PATH where "${SOURCE_DIR}" "${file}")
      get_filename_component(here "${file}" DIRECTORY)
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
        # The file it names: beside the including file, or from the src folder.
        set(named "")
        if(line MATCHES "\"" AND EXISTS "${here}/${header}")
          get_filename_component(named "${here}/${header}" ABSOLUTE)
        elseif(EXISTS "${SOURCE_DIR}/${header}")
          get_filename_component(named "${SOURCE_DIR}/${header}" ABSOLUTE)
        endif()
        if(NOT named)
          continue()  # not one of ours
        endif()
        file(RELATIVE_PATH inside "${SOURCE_DIR}" "${named}")
        if(inside MATCHES "^\\.\\./" OR NOT inside MATCHES "/")
          continue()  # outside the game's folders
        endif()
        string(REGEX REPLACE "/.*" "" top "${inside}")
        list(FIND allowed "${top}" at)
        if(at EQUAL -1)
          list(APPEND problems "${where} includes ${header}: ${top} is above ${folder}")
        elseif(inside STREQUAL "frame/UI.h" AND folder IN_LIST rules)
          list(APPEND problems "${where} includes frame/UI.h: the rules know no screen")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(APPEND below ${folders})
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that go up a layer (the layers, from the bottom: ${layers}):\n  ${text}")
endif()
