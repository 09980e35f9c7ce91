# The build's include check (cmake/check_module_boundaries.cmake) on a small
# tree of its own: three libraries a <- b <- c (b links a PUBLIC, c links b)
# and a program that links c.
#   cmake -DSCRIPT=<check_module_boundaries.cmake> -DWORK=<scratch folder> -P module_boundaries_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
set(tree ${WORK}/tree)
file(WRITE ${tree}/a/a.h "#pragma once\n")
file(WRITE ${tree}/b/b.h "#pragma once\n#include \"a/a.h\"\n")
file(WRITE ${tree}/c/c.h "#pragma once\n")
file(WRITE ${tree}/c/local.h "#pragma once\n")
file(WRITE ${tree}/include/shared.h "#pragma once\n")

set(failures 0)

# Runs the check of <target> with the given source text and links; <expect>
# is PASS or the text the failure must name. The source is <target>/<target>.cpp,
# or <folder>/<target>.cpp when a folder follows.
function(check case target source_text links expect)
  set(folder ${target})
  if(ARGC GREATER 5)
    set(folder ${ARGV5})
  endif()
  set(source ${tree}/${folder}/${target}.cpp)
  file(WRITE ${source} "${source_text}")
  set(graph "set(LIBRARIES \"a;b;c\")\n")
  foreach(library a b c)
    string(APPEND graph "set(${library}_SOURCES \"${tree}/${library}/${library}.h\")\n"
                        "set(${library}_INCLUDES \"${tree};${tree}/include;/usr/include\")\n")
  endforeach()
  string(APPEND graph "list(APPEND c_SOURCES ${tree}/c/local.h)\n"
                      "set(b_INTERFACE a)\n"
                      "set(${target}_INCLUDES \"${tree};${tree}/include;/usr/include\")\n"
                      "list(APPEND ${target}_SOURCES ${source})\n"
                      "set(${target}_LINKS \"${links}\")\n")
  file(WRITE ${WORK}/graph.cmake "${graph}")
  set(stamp ${WORK}/${case}.checked)
  execute_process(COMMAND ${CMAKE_COMMAND} -DTARGET=${target} -DGRAPH=${WORK}/graph.cmake -DROOT=${tree}
                          -DBUILD_ROOT=${WORK}/build -DSTAMP=${stamp} -P ${SCRIPT}
                  RESULT_VARIABLE result ERROR_VARIABLE output)
  if(expect STREQUAL "PASS")
    if(NOT result EQUAL 0 OR NOT EXISTS ${stamp})
      message(SEND_ERROR "${case}: expected the check to pass, it failed:\n${output}")
    endif()
  else()
    string(FIND "${output}" "${expect}" at)
    if(result EQUAL 0 OR EXISTS ${stamp} OR at EQUAL -1)
      message(SEND_ERROR "${case}: expected a failure naming '${expect}', got ${result}:\n${output}")
    endif()
  endif()
endfunction()

check(own_header c "#include \"c/c.h\"\n#include \"local.h\"\n" "" PASS)
check(linked_library b "#include \"a/a.h\"\n" "a" PASS)
check(public_link_of_a_link c "#include \"a/a.h\"\n" "b" PASS)
check(shared_and_system_headers b "#include \"shared.h\"\n#include <vector>\n#include \"missing/none.h\"\n" "a" PASS)
check(unlinked_library b "#include <vector>\n#include \"c/c.h\"\n" "a"
      "b/b.cpp: #include \"c/c.h\" belongs to c")
check(program_without_the_link program "#include \"b/b.h\"\n" "a" "program/program.cpp: #include \"b/b.h\" belongs to b")
check(relative_path_into_another_library a "#include \"../b/b.h\"\n" "" "belongs to b")
check(angle_brackets c "#include <b/b.h>\n#include <a/a.h>\n" "" "#include <a/a.h> belongs to a")
check(quoted_name_beside_the_source program "#include \"b.h\"\n" "a" "#include \"b.h\" belongs to b" b)
