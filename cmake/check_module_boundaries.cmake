# Fails when a source of TARGET includes a header that belongs to a library
# TARGET does not link (see ModuleBoundaries.cmake). Headers of no library
# (include/, the tests' support folder, generated ones, system headers) are free.
#   cmake -DTARGET=<name> -DGRAPH=<graph.cmake> -DROOT=<source tree> -DBUILD_ROOT=<build tree>
#         -DSTAMP=<file> -P check_module_boundaries.cmake
cmake_minimum_required(VERSION 3.25)
include(${GRAPH})

# Which library each header of the tree belongs to.
foreach(library ${LIBRARIES})
  foreach(source ${${library}_SOURCES})
    if(source MATCHES "\\.(h|hpp)$")
      set("owner${source}" ${library})
    endif()
  endforeach()
endforeach()

# What TARGET may include: itself, what it links, and what those link PUBLIC.
set(allowed ${TARGET})
set(pending ${${TARGET}_LINKS})
while(pending)
  list(POP_FRONT pending library)
  if(library IN_LIST LIBRARIES AND NOT library IN_LIST allowed)
    list(APPEND allowed ${library})
    list(APPEND pending ${${library}_INTERFACE})
  endif()
endwhile()

# Include folders of the tree only; the rest hold no library of ours.
set(folders)
foreach(folder ${${TARGET}_INCLUDES})
  cmake_path(IS_PREFIX ROOT ${folder} in_tree)
  cmake_path(IS_PREFIX BUILD_ROOT ${folder} in_build)
  if(in_tree OR in_build)
    list(APPEND folders ${folder})
  endif()
endforeach()

set(faults "")
foreach(source ${${TARGET}_SOURCES})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  cmake_path(GET source PARENT_PATH source_folder)
  foreach(line ${lines})
    string(REGEX MATCH "[\"<]([^\">]+)[\">]" written "${line}")
    set(name ${CMAKE_MATCH_1})
    set(search ${folders})
    if(line MATCHES "\"")
      list(PREPEND search ${source_folder})
    endif()
    foreach(folder ${search})
      set(candidate ${folder}/${name})
      cmake_path(NORMAL_PATH candidate)
      if(EXISTS ${candidate})
        # The libraries' include trees hold links to the headers of the tree.
        file(REAL_PATH ${candidate} candidate)
        set(owner "${owner${candidate}}")
        if(owner AND NOT owner IN_LIST allowed)
          file(RELATIVE_PATH shown ${ROOT} ${source})
          string(APPEND faults "\n  ${shown}: #include ${written} belongs to ${owner}")
        endif()
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_ITEM allowed ${TARGET})
  if(allowed)
    string(REPLACE ";" ", " allowed "it links ${allowed}")
  else()
    set(allowed "it links none of the tree's libraries")
  endif()
  message(FATAL_ERROR "${TARGET} includes headers of libraries it does not link (${allowed}):${faults}\n"
                      "Link the library in CMake if the dependency is meant, or move the code.")
endif()
file(TOUCH ${STAMP})
