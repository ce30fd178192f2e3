# tessaline_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>] [TIMEOUT <s>]
#                    [RESOURCE_LOCK <name>] [SCREENS <WxH...>])
# One QtTest executable registered with ctest. Widgets run headless, or with
# SCREENS once on a real X screen of each size (xvfb-run, one test each, named
# <name>_<WxH> where there are several). The wait
# service's time scale starts at TESSALINE_TEST_TIME_SCALE whatever the
# caller's environment holds; tests that shorten long settle times set their
# own scale in-process. Tests that share a machine-wide resource
# (RESOURCE_LOCK <name>) do not run at once.
set(TESSALINE_TEST_TIME_SCALE 1.0)

# Each test program would carry its own copy of every library's debug
# information, some 100 MB apiece: two hundred of them filled a build
# machine's disk. QtTest names a failing line without it, and the sanitizer
# builds keep their line tables for their reports.
option(TESSALINE_TEST_DEBUG_INFO "Keep debug information in the test programs, for a debugger" OFF)

# Each X screen looks for a free display number from a start of its own, so
# that screens started at once do not race for the same one.
set_property(GLOBAL PROPERTY TESSALINE_NEXT_X_DISPLAY 120)
set(TESSALINE_X_DISPLAY_STEP 20)

# The sanitizer environment with only the leak check off: ctest keeps the
# last of two ASAN_OPTIONS entries whole, so the options are merged into one.
function(tessaline_sanitizer_env_without_leak_check out)
  set(env)
  foreach(entry IN LISTS TESSALINE_SANITIZER_ENV)
    if(entry MATCHES "^ASAN_OPTIONS=(.*)$")
      string(REPLACE ":" ";" options "${CMAKE_MATCH_1}")
      list(FILTER options EXCLUDE REGEX "^detect_leaks=")
      list(APPEND options detect_leaks=0)
      list(JOIN options ":" options)
      set(entry "ASAN_OPTIONS=${options}")
    endif()
    list(APPEND env "${entry}")
  endforeach()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

function(tessaline_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;ENV;SCREENS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
  set_property(TARGET ${T_NAME} PROPERTY TESSALINE_TEST_PROGRAM TRUE)
  if(NOT TESSALINE_TEST_DEBUG_INFO AND NOT TESSALINE_SANITIZE AND NOT TESSALINE_SANITIZE_THREAD)
    target_link_options(${T_NAME} PRIVATE -Wl,--strip-debug)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(common_env "LC_ALL=C.UTF-8;TESSALINE_TIME_SCALE=${TESSALINE_TEST_TIME_SCALE};${T_ENV}")
  if(NOT T_SCREENS)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${common_env};${TESSALINE_SANITIZER_ENV}")
    set(tests ${T_NAME})
  else()
    # The X platform's libraries (D-Bus, unloaded GL drivers) leave blocks at
    # exit that no suppression can name: leaks are not looked for on a real screen.
    tessaline_sanitizer_env_without_leak_check(xcb_env)
    list(LENGTH T_SCREENS screen_count)
    set(tests)
    foreach(screen IN LISTS T_SCREENS)
      set(test ${T_NAME})
      if(screen_count GREATER 1)
        set(test ${T_NAME}_${screen})
      endif()
      get_property(display GLOBAL PROPERTY TESSALINE_NEXT_X_DISPLAY)
      math(EXPR next "${display} + ${TESSALINE_X_DISPLAY_STEP}")
      set_property(GLOBAL PROPERTY TESSALINE_NEXT_X_DISPLAY ${next})
      add_test(NAME ${test}
               COMMAND xvfb-run -a -n ${display} -s "-screen 0 ${screen}x24" $<TARGET_FILE:${T_NAME}>)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;${common_env};${xcb_env}")
      list(APPEND tests ${test})
    endforeach()
  endif()
  if(T_RESOURCE_LOCK)
    set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()
