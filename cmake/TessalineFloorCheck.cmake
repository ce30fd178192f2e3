# The floors rule on the sources: a file of a floor includes only from its own
# floor and those below it, never from test code or a folder that stands
# alone, and every top-level folder with code is one of those three kinds.
#   cmake -DROOT=<source tree> -DFLOORS=<floor,...> -DTEST_CODE=<folder,...>
#         -DSTAND_ALONE=<folder,...> -P TessalineFloorCheck.cmake
# FLOORS lists folders bottom to top; a subfolder listed after its folder
# (jobs/ui after jobs) is a floor of its own. An include counts in every
# spelling the compiler takes ("jobs/x.h", <jobs/x.h>, "../jobs/x.h", "x.h"
# beside the file); one that reaches no file of the tree and names none of its
# folders (<QString>, <vector>) is the system's. Prints every file and line
# that breaks the rule and fails when there is one.
cmake_minimum_required(VERSION 3.18)

foreach(argument ROOT FLOORS TEST_CODE STAND_ALONE)
  if(NOT ${argument})
    message(FATAL_ERROR "usage: cmake -DROOT=<tree> -DFLOORS=<floors> -DTEST_CODE=<folders> "
      "-DSTAND_ALONE=<folders> -P TessalineFloorCheck.cmake")
  endif()
  string(REPLACE "," ";" ${argument} "${${argument}}")
endforeach()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

include(${CMAKE_CURRENT_LIST_DIR}/TessalineFloorOf.cmake)

set(code_patterns *.h *.hpp *.c *.cc *.cpp *.cxx)

# Sets |out| to the files of code below the folder |folder| of the tree.
function(code_files out folder)
  set(globs)
  foreach(pattern IN LISTS code_patterns)
    list(APPEND globs "${ROOT}/${folder}/${pattern}")
  endforeach()
  file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The tree's top-level folders; hidden ones and a build folder inside the
# tree are not the program's. A build folder being configured for the first
# time holds CMakeFiles/ (with the compiler probes' sources) before its
# CMakeCache.txt is written.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(folders)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${ROOT}/${entry}" AND NOT entry MATCHES "^\\."
     AND NOT EXISTS "${ROOT}/${entry}/CMakeCache.txt"
     AND NOT IS_DIRECTORY "${ROOT}/${entry}/CMakeFiles")
    list(APPEND folders ${entry})
  endif()
endforeach()

set(violations)
set(floor_folders)
foreach(floor IN LISTS FLOORS)
  string(REGEX REPLACE "/.*$" "" top "${floor}")
  list(APPEND floor_folders ${top})
endforeach()
foreach(folder IN LISTS folders)
  if(NOT folder IN_LIST floor_folders AND NOT folder IN_LIST TEST_CODE
     AND NOT folder IN_LIST STAND_ALONE)
    code_files(files ${folder})
    if(files)
      list(GET files 0 first)
      string(APPEND violations "\n  ${folder}/ holds code (${first}) and stands on no floor")
    endif()
  endif()
endforeach()

# Sets |out| to the path, relative to the tree, of what an include of |name|
# in a file of the folder |dir| reaches, or to "" when it is the system's.
# A quoted name is looked for beside the file first, as the compiler does.
# One that reaches no file is the tree's when it names one of its folders
# (a header the build writes).
function(resolve_include out dir quoted name)
  set(bases "${ROOT}")
  if(quoted)
    list(PREPEND bases "${ROOT}/${dir}")
  endif()
  foreach(base IN LISTS bases)
    get_filename_component(path "${name}" ABSOLUTE BASE_DIR "${base}")
    if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
      break()
    endif()
    set(path)
  endforeach()
  if(NOT path)
    if(quoted AND name MATCHES "^\\.")
      get_filename_component(path "${name}" ABSOLUTE BASE_DIR "${ROOT}/${dir}")
    else()
      get_filename_component(path "${name}" ABSOLUTE BASE_DIR "${ROOT}")
    endif()
    file(RELATIVE_PATH relative "${ROOT}" "${path}")
    string(REGEX REPLACE "/.*$" "" top "${relative}")
    if(NOT relative MATCHES "/" OR NOT top IN_LIST folders)
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
  endif()
  file(RELATIVE_PATH relative "${ROOT}" "${path}")
  if(relative MATCHES "^\\.\\./")
    set(relative)  # outside the tree
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# Sets |out| to the line number, in |content| (which starts with a line
# break of its own), of the include directive |directive| (a match that
# starts with the line break before it) at or after |from|; sets |from| past it.
function(line_of out content from directive)
  string(SUBSTRING "${content}" ${${from}} -1 rest)
  string(FIND "${rest}" "${directive}" offset)
  math(EXPR position "${${from}} + ${offset}")
  string(SUBSTRING "${content}" 0 ${position} head)
  string(REGEX MATCHALL "\n" breaks "${head}")
  list(LENGTH breaks count)
  math(EXPR line "${count} + 1")
  string(LENGTH "${directive}" length)
  math(EXPR next "${position} + ${length}")
  set(${out} ${line} PARENT_SCOPE)
  set(${from} ${next} PARENT_SCOPE)
endfunction()

set(directive_pattern "\n[ \t]*#[ \t]*include[ \t]*[<\"][^<>\";\n]+[>\"]")
foreach(floor IN LISTS FLOORS)
  code_files(sources ${floor})
  foreach(source IN LISTS sources)
    tessaline_floor_of(own "${source}" ${FLOORS})
    list(GET FLOORS ${own} own_name)
    if(NOT own_name STREQUAL floor)
      continue()  # checked with the subfolder's own floor
    endif()
    file(READ "${ROOT}/${source}" content)
    set(content "\n${content}")
    string(REGEX MATCHALL "${directive_pattern}" directives "${content}")
    get_filename_component(source_dir "${source}" DIRECTORY)
    set(searched_to 0)
    foreach(directive IN LISTS directives)
      string(REGEX MATCH "([<\"])([^<>\"]+)[>\"]$" spelling "${directive}")
      set(name "${CMAKE_MATCH_2}")
      set(quoted OFF)
      if(CMAKE_MATCH_1 STREQUAL "\"")
        set(quoted ON)
      endif()
      resolve_include(included "${source_dir}" ${quoted} "${name}")
      if(NOT included)
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" top "${included}")
      set(reason)
      if(top IN_LIST TEST_CODE)
        set(reason "${top}/ is test code")
      elseif(top IN_LIST STAND_ALONE)
        set(reason "${top}/ stands alone")
      else()
        tessaline_floor_of(theirs "${included}" ${FLOORS})
        if(theirs LESS 0 AND included MATCHES "/")
          set(reason "${top}/ stands on no floor")
        elseif(theirs LESS 0)
          set(reason "it stands on no floor")
        elseif(theirs GREATER own)
          list(GET FLOORS ${theirs} their_name)
          set(reason "${own_name} stands below ${their_name}")
        endif()
      endif()
      if(reason)
        line_of(line "${content}" searched_to "${directive}")
        string(APPEND violations "\n  ${source}:${line}: #include ${spelling} reaches ${included} (${reason})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  string(REPLACE ";" ", " floors "${FLOORS}")
  message(FATAL_ERROR "The floors (bottom to top: ${floors}) are broken; move the include, "
    "or put the folder on TESSALINE_FLOORS in cmake/TessalineLayering.cmake:${violations}")
endif()
