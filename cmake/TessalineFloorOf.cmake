# Sets |out| to the index, in the floors given after |path| (bottom to top),
# of the floor that |path| (relative to the source tree) stands on, or -1
# when it stands on none. A path stands on the longest floor it starts with,
# so jobs/ui/x.h stands on jobs/ui, not on jobs.
function(tessaline_floor_of out path)
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(floor IN LISTS ARGN)
    string(LENGTH "${floor}/" length)
    string(SUBSTRING "${path}/" 0 ${length} head)
    if(head STREQUAL "${floor}/" AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()
