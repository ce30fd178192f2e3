# The cases of the floor check, each a test folder_floors.<case> on a small
# tree of its own: the floors colour, colour/ui and app (bottom to top), the
# project's test code and stand-alone folders, the files given as path and
# contents, and the lines the check must print for the tree, no more and no
# fewer; none where the tree keeps the floors.
#   tessaline_floor_case(<check> <case> FILES <path> <contents>... [REFUSES <line>...])
function(tessaline_floor_case check name)
  set(root ${CMAKE_BINARY_DIR}/folder_floors_cases/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  # Read by hand: cmake_parse_arguments drops the empty contents.
  set(C_REFUSES)
  set(path)
  set(section)
  foreach(argument IN LISTS ARGN)
    if(argument STREQUAL "FILES" OR argument STREQUAL "REFUSES")
      set(section ${argument})
    elseif(section STREQUAL "REFUSES")
      list(APPEND C_REFUSES "${argument}")
    elseif(NOT path)
      set(path "${argument}")
    else()
      file(WRITE ${root}/${path} "${argument}")
      set(path)
    endif()
  endforeach()
  string(REPLACE ";" "," test_code "${TESSALINE_TEST_CODE_FOLDERS}")
  string(REPLACE ";" "," stand_alone "${TESSALINE_STAND_ALONE_FOLDERS}")
  add_test(NAME folder_floors.${name}
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DFLOORS=colour,colour/ui,app
            -DTEST_CODE=${test_code} -DSTAND_ALONE=${stand_alone} -P ${check})
  if(C_REFUSES)
    # The printed lines stand between two empty lines.
    set(expected "\n")
    foreach(line IN LISTS C_REFUSES)
      string(REGEX REPLACE "([][.*+?^$()|\\])" "\\\\\\1" line "${line}")
      string(APPEND expected "\n    ${line}")
    endforeach()
    set_tests_properties(folder_floors.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${expected}\n\n")
  endif()
endfunction()

function(tessaline_add_floor_cases check)
  set(climb "reaches app/upper.h (colour stands below app)")
  tessaline_floor_case(${check} quoted_climb
    FILES colour/lower.h "#include \"app/upper.h\"\n" app/upper.h ""
    REFUSES "colour/lower.h:1: #include \"app/upper.h\" ${climb}")
  tessaline_floor_case(${check} angle_bracket_climb_each_on_its_line
    FILES colour/lower.h "#include <vector>\n\n#include <app/upper.h>\n// #include <app/upper.h>\n#include <app/upper.h>\n"
          app/upper.h ""
    REFUSES "colour/lower.h:3: #include <app/upper.h> ${climb}"
            "colour/lower.h:5: #include <app/upper.h> ${climb}")
  tessaline_floor_case(${check} relative_climb
    FILES colour/lower.h "#include \"../app/upper.h\"\n"
          colour/ui/panel.h "  #  include \"../../app/upper.h\"  // the window's\n"
          app/upper.h ""
    REFUSES "colour/lower.h:1: #include \"../app/upper.h\" ${climb}"
            "colour/ui/panel.h:1: #include \"../../app/upper.h\" reaches app/upper.h (colour/ui stands below app)")
  tessaline_floor_case(${check} climb_to_the_own_folders_ui
    FILES colour/lower.h "#include \"ui/panel.h\"\n#include <colour/ui/panel.h>\n" colour/ui/panel.h ""
    REFUSES "colour/lower.h:1: #include \"ui/panel.h\" reaches colour/ui/panel.h (colour stands below colour/ui)"
            "colour/lower.h:2: #include <colour/ui/panel.h> reaches colour/ui/panel.h (colour stands below colour/ui)")
  tessaline_floor_case(${check} climb_to_a_header_the_build_writes
    FILES colour/lower.h "#include \"app/ui_window.h\"\n" app/upper.h ""
    REFUSES "colour/lower.h:1: #include \"app/ui_window.h\" reaches app/ui_window.h (colour stands below app)")
  tessaline_floor_case(${check} include_of_test_code
    FILES colour/lower.h "#include <tests/probe.h>\n#include \"../simulator/wall.h\"\n"
          tests/probe.h "" simulator/wall.h ""
    REFUSES "colour/lower.h:1: #include <tests/probe.h> reaches tests/probe.h (tests/ is test code)"
            "colour/lower.h:2: #include \"../simulator/wall.h\" reaches simulator/wall.h (simulator/ is test code)")
  tessaline_floor_case(${check} include_of_the_stand_alone_library
    FILES colour/lower.h "#include \"probelink/probelink.h\"\n" probelink/probelink.h ""
    REFUSES "colour/lower.h:1: #include \"probelink/probelink.h\" reaches probelink/probelink.h (probelink/ stands alone)")
  tessaline_floor_case(${check} include_into_a_folder_on_no_floor
    FILES colour/lower.h "#include <gadgets/tool.h>\n" gadgets/tool.h ""
    REFUSES "gadgets/ holds code (gadgets/tool.h) and stands on no floor"
            "colour/lower.h:1: #include <gadgets/tool.h> reaches gadgets/tool.h (gadgets/ stands on no floor)")
  tessaline_floor_case(${check} folder_with_code_on_no_floor
    FILES gadgets/notes.md "" gadgets/deep/tool.cpp ""
    REFUSES "gadgets/ holds code (gadgets/deep/tool.cpp) and stands on no floor")

  tessaline_floor_case(${check} same_floor_in_every_spelling
    FILES colour/lower.h "#include \"beside.h\"\n#include \"./beside.h\"\n#include \"colour/beside.h\"\n#include <colour/beside.h>\n"
          colour/beside.h "")
  tessaline_floor_case(${check} downward_in_every_spelling
    FILES app/upper.h "#include <colour/lower.h>\n#include \"../colour/ui/panel.h\"\n#include \"colour/ui/panel.h\"\n"
          colour/ui/panel.h "#include \"../lower.h\"\n#include \"colour/lower.h\"\n#include <colour/lower.h>\n"
          colour/lower.h "")
  tessaline_floor_case(${check} system_headers_and_ones_the_build_writes_beside
    FILES colour/lower.h "#include <QString>\n#include <QtCore/QObject>\n#include <vector>\n#include <lcms2.h>\n#include \"ui_lower.h\"\n"
          app/upper.h "")
  tessaline_floor_case(${check} folders_on_no_floor_that_are_allowed
    FILES tests/tst_upper.cpp "#include \"app/upper.h\"\n" simulator/wall.cpp "#include <app/upper.h>\n"
          bench/bench.cpp "" probelink/probelink.cpp "" docs/tool.cpp "" scripts/run.sh ""
          notes/readme.md "" build/CMakeCache.txt "" build/moc_upper.cpp "" .hidden/x.cpp ""
          first-build/CMakeFiles/3.25.1/CompilerIdC/CMakeCCompilerId.c ""
          app/upper.h "")
endfunction()
