# The floors of the build, bottom to top: each folder's code includes only
# from its own floor and those below it (TessalineFloorCheck.cmake checks the
# includes), and each library links only libraries of its floor and below. A
# subfolder listed after its folder is a floor of its own above it: its
# folder's code does not include it.
set(TESSALINE_FLOORS
  resources colour display_protocol shell shell/ui sensors icc controller update_check
  jobs jobs/ui calibration calibration/ui widgets layout_setup dialogs
  control_panel/core control_panel views app)
# The top-level folders with code that stand on no floor: test code, which may
# include any floor and which no floor includes, and the stand-alone library
# and the build's tools, which no floor includes either.
set(TESSALINE_TEST_CODE_FOLDERS tests simulator bench)
set(TESSALINE_STAND_ALONE_FOLDERS probelink docs scripts)

# The libraries below the user interface hold no widget, sound or speech, so
# that worker threads and tests can use them without a widget application.
# A subsystem's widgets live in a target of their own above it (<folder>/ui).
# Every library named here must exist: a renamed one would escape the check.
set(TESSALINE_WIDGET_FREE_TARGETS
  colour display_protocol sensors icc shell
  controller update_check jobs calibration control_panel_core)
set(TESSALINE_USER_INTERFACE_LIBRARIES Qt5::Widgets Qt5::Multimedia Qt5::TextToSpeech)

# Sets |out| to the chain "a -> b -> Qt5::Widgets" by which |target| links a
# user-interface library, directly or through other targets; empty when none.
function(tessaline_user_interface_link out target)
  set(stack ${target})
  set(chains ${target})
  set(seen)
  while(stack)
    list(POP_BACK stack current)
    list(POP_BACK chains chain)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST TESSALINE_USER_INTERFACE_LIBRARIES)
      set(${out} "${chain}" PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    set(own)
    if(NOT imported)
      get_target_property(own ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(dependency IN LISTS own interface)
      # A static library passes its private dependencies on as $<LINK_ONLY:...>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" dependency "${dependency}")
      if(dependency MATCHES "-NOTFOUND$" OR dependency MATCHES "^\\$<")
        continue()
      endif()
      list(APPEND stack ${dependency})
      list(APPEND chains "${chain} -> ${dependency}")
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Call once every target is defined.
function(tessaline_check_widget_free)
  set(violations)
  foreach(target IN LISTS TESSALINE_WIDGET_FREE_TARGETS)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "TESSALINE_WIDGET_FREE_TARGETS names ${target}, which is no library")
    endif()
    tessaline_user_interface_link(chain ${target})
    if(chain)
      string(APPEND violations "\n  ${chain}")
    endif()
  endforeach()
  if(violations)
    message(FATAL_ERROR "Libraries below the user interface must not link widgets, sound or speech; "
      "move what needs them into the folder's ui/ target:${violations}")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TessalineFloorOf.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TessalineFloorCases.cmake)

# Appends to the list named |out| each link from a target of |dir| or a
# folder below it to a library of a higher floor.
function(tessaline_floor_links out dir)
  set(found "${${out}}")
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${dir})
  tessaline_floor_of(own "${path}" ${TESSALINE_FLOORS})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(linked ${target} LINK_LIBRARIES)
    foreach(dependency IN LISTS linked)
      if(own LESS 0 OR NOT TARGET ${dependency})
        continue()
      endif()
      get_target_property(imported ${dependency} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(their_dir ${dependency} SOURCE_DIR)
      file(RELATIVE_PATH their_path ${PROJECT_SOURCE_DIR} ${their_dir})
      tessaline_floor_of(theirs "${their_path}" ${TESSALINE_FLOORS})
      if(theirs GREATER own)
        list(GET TESSALINE_FLOORS ${own} own_floor)
        list(GET TESSALINE_FLOORS ${theirs} their_floor)
        string(APPEND found "\n  ${target} (${own_floor}) links ${dependency} (${their_floor})")
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tessaline_floor_links(found ${subdir})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Checks the floors on the sources at configure time, and registers the test
# folder_floors, which checks them again whenever the suite runs (an include
# added since configuring), with the cases that show what the check refuses.
function(tessaline_check_floors)
  set(check ${PROJECT_SOURCE_DIR}/cmake/TessalineFloorCheck.cmake)
  set(command ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR})
  foreach(list FLOORS TEST_CODE_FOLDERS STAND_ALONE_FOLDERS)
    string(REGEX REPLACE "_FOLDERS$" "" argument ${list})
    string(REPLACE ";" "," value "${TESSALINE_${list}}")
    list(APPEND command -D${argument}=${value})
  endforeach()
  list(APPEND command -P ${check})
  execute_process(COMMAND ${command} RESULT_VARIABLE failed ERROR_VARIABLE report)
  if(failed)
    message(FATAL_ERROR "${report}")
  endif()
  add_test(NAME folder_floors COMMAND ${command})
  set(links)
  tessaline_floor_links(links ${PROJECT_SOURCE_DIR})
  if(links)
    message(FATAL_ERROR "A library links one of a higher floor:${links}")
  endif()
  tessaline_add_floor_cases(${check})
endfunction()
