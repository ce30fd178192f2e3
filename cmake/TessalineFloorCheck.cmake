# The floors rule on the sources: a file includes only from its own floor and
# those below it, and never from tests/, simulator/ or bench/.
#   cmake -DROOT=<source tree> -DFLOORS=<floor,floor,...> -P TessalineFloorCheck.cmake
# FLOORS lists folders bottom to top; a subfolder listed after its folder
# (jobs/ui after jobs) is a floor of its own. Prints every include that
# climbs and fails when there is one.
cmake_minimum_required(VERSION 3.18)

if(NOT ROOT OR NOT FLOORS)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -DFLOORS=<floors> -P TessalineFloorCheck.cmake")
endif()
string(REPLACE "," ";" FLOORS "${FLOORS}")
set(below_every_floor tests simulator bench)

include(${CMAKE_CURRENT_LIST_DIR}/TessalineFloorOf.cmake)

set(violations)
foreach(floor IN LISTS FLOORS)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${floor}/*.h" "${ROOT}/${floor}/*.cpp")
  foreach(source IN LISTS sources)
    tessaline_floor_of(own "${source}" ${FLOORS})
    list(GET FLOORS ${own} own_name)
    if(NOT own_name STREQUAL floor)
      continue()  # checked with the subfolder's own floor
    endif()
    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(source_dir "${source}" DIRECTORY)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      # A name beside the file is the file's own floor.
      if(EXISTS "${ROOT}/${source_dir}/${included}")
        set(included "${source_dir}/${included}")
      endif()
      string(REGEX REPLACE "/.*$" "" top "${included}")
      if(top IN_LIST below_every_floor)
        string(APPEND violations "\n  ${source} includes ${included} (test code)")
        continue()
      endif()
      tessaline_floor_of(theirs "${included}" ${FLOORS})
      if(theirs GREATER own)
        list(GET FLOORS ${theirs} their_name)
        string(APPEND violations "\n  ${source} includes ${included} (${own_name} stands below ${their_name})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that climb a floor (the floors, bottom to top: ${FLOORS}):${violations}")
endif()
