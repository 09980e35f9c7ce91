# One shared library per module, sources globbed from its folder, so adding a
# unit never means editing a list elsewhere. Others include only the headers
# it lists as PUBLIC_HEADERS (paths inside its folder); the rest are its own.
# PRIVATE_LINK holds what it uses without handing it on (client libraries).
#   tavro_module(NAME <target> [DIR <dir>] [LINK <libs...>] [PRIVATE_LINK <libs...>]
#                PUBLIC_HEADERS <headers...>)
function(tavro_module)
  cmake_parse_arguments(M "" "NAME;DIR" "LINK;PRIVATE_LINK;PUBLIC_HEADERS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp ${M_DIR}/*.h)
  add_library(${M_NAME} SHARED ${srcs})
  tavro_header_trees(${M_NAME} ${M_DIR} PUBLIC_HEADERS ${M_PUBLIC_HEADERS})
  # What the development files install (cmake/TavroDevelopment.cmake).
  set_target_properties(${M_NAME} PROPERTIES TAVRO_PUBLIC_HEADERS "${M_PUBLIC_HEADERS}" TAVRO_MODULE_DIR ${M_DIR})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${M_NAME} PUBLIC ${M_LINK} PRIVATE ${M_PRIVATE_LINK})
endfunction()

# The include folders of a target's headers, spelled as in the tree below src/
# or the root ("platform/db/query.h", "host/cli/commands.h"). Others see
# <build>/include/<target>/public, which holds links to the PUBLIC_HEADERS only
# (every header of each of FOLDERS, whole); the target itself, and what
# tavro_internals() names, also sees <build>/include/<target>/private, one link
# to its whole folder. A public header that includes one of the folder's
# private headers stops the configuration.
#   tavro_header_trees(<target> <dir> [PUBLIC_HEADERS <headers...>] [FOLDERS <dirs...>])
function(tavro_header_trees target dir)
  cmake_parse_arguments(H "" "" "PUBLIC_HEADERS;FOLDERS" ${ARGN})
  set(tree ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${tree})
  foreach(folder ${H_FOLDERS})
    _tavro_spelled(${folder} spelled)
    _tavro_link(${folder} ${tree}/public/${spelled})
  endforeach()
  if(dir)
    _tavro_spelled(${dir} spelled)
    foreach(header ${H_PUBLIC_HEADERS})
      if(NOT EXISTS ${dir}/${header})
        message(FATAL_ERROR "${target}: public header ${header} is not in ${dir}")
      endif()
      _tavro_link(${dir}/${header} ${tree}/public/${spelled}/${header})
    endforeach()
    foreach(header ${H_PUBLIC_HEADERS})
      file(STRINGS ${dir}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${spelled}/")
      foreach(line ${lines})
        string(REGEX MATCH "\"${spelled}/([^\"]+)\"" written "${line}")
        if(NOT CMAKE_MATCH_1 IN_LIST H_PUBLIC_HEADERS)
          message(FATAL_ERROR "${target}: public header ${header} includes ${CMAKE_MATCH_1}, "
                              "which is not among its PUBLIC_HEADERS")
        endif()
      endforeach()
    endforeach()
    _tavro_link(${dir} ${tree}/private/${spelled})
    set_target_properties(${target} PROPERTIES TAVRO_PRIVATE_INCLUDE ${tree}/private)
    target_include_directories(${target} PRIVATE ${tree}/private)
  endif()
  file(MAKE_DIRECTORY ${tree}/public)
  target_include_directories(${target} PUBLIC ${tree}/public)
endfunction()

# Gives target (a module's own tests, benchmarks, fuzzers) the private headers
# of the libraries named.
#   tavro_internals(<target> <libraries...>)
function(tavro_internals target)
  foreach(library ${ARGN})
    get_target_property(folder ${library} TAVRO_PRIVATE_INCLUDE)
    if(NOT folder)
      message(FATAL_ERROR "${library} has no private headers")
    endif()
    target_include_directories(${target} PRIVATE ${folder})
  endforeach()
endfunction()

# How a folder of the tree is spelled in an include: below src/, or below the
# root for the host.
function(_tavro_spelled folder out)
  set(src_root ${PROJECT_SOURCE_DIR}/src)
  cmake_path(IS_PREFIX src_root ${folder} NORMALIZE below_src)
  set(base ${PROJECT_SOURCE_DIR})
  if(below_src)
    set(base ${PROJECT_SOURCE_DIR}/src)
  endif()
  file(RELATIVE_PATH spelled ${base} ${folder})
  set(${out} ${spelled} PARENT_SCOPE)
endfunction()

function(_tavro_link target link)
  cmake_path(GET link PARENT_PATH parent)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

# The statements of one unit, <dir>/statements/<name>.sql, embedded into target
# as Qt resources; code reads them with db::embeddedStatement("<unit>/<name>").
#   tavro_statements(<target> <dir> <unit>)
function(tavro_statements TARGET DIR UNIT)
  file(GLOB files CONFIGURE_DEPENDS ${DIR}/statements/*.sql)
  if(files)
    qt_add_resources(${TARGET} "statements_${UNIT}"
      PREFIX "/statements/${UNIT}" BASE ${DIR}/statements FILES ${files})
  endif()
endfunction()

# A GoogleTest program from every test source of a folder.
#   tavro_tests(NAME <target> DIR <dir> LINK <libs...> [LABELS <labels...>]
#               [SLOW <test names...>] [FLAT] [INTERNALS <libs...>])
# INTERNALS: the libraries whose private headers the tests read (a module's
# own tests). FLAT takes the folder's own files only, for a folder whose subfolders are
# test programs of their own. A helpers/ subfolder holds programs the tests
# start, never test sources.
# Labels say what a test needs (postgres, cups, gui, slow); every test whose
# name mentions Postgres or PostgreSQL needs the server and gets the postgres
# label too. SLOW names the program's tests (Suite.Name, GoogleTest patterns)
# that take ten seconds or more; they get the slow label.
function(tavro_tests)
  cmake_parse_arguments(T "FLAT" "NAME;DIR" "LINK;LABELS;SLOW;INTERNALS" ${ARGN})
  if(T_FLAT)
    file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.h)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.h)
  endif()
  list(FILTER srcs EXCLUDE REGEX "/helpers/")
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  tavro_internals(${T_NAME} ${T_INTERNALS})
  # Helper scripts and fixtures beside the tests; the statement files of the
  # tree (tests/support/statements.h).
  target_compile_definitions(${T_NAME} PRIVATE TAVRO_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests"
    TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

  # GoogleTest filters are case-sensitive: "PostgreSQL" is not "*Postgres*".
  set(postgres "*Postgres*:*PostgreSQL*")
  set(slow_postgres ${T_SLOW})
  list(FILTER slow_postgres INCLUDE REGEX "Postgres|PostgreSQL")
  set(slow_plain ${T_SLOW})
  list(FILTER slow_plain EXCLUDE REGEX "Postgres|PostgreSQL")
  string(JOIN ":" slow_postgres ${slow_postgres})
  string(JOIN ":" slow_plain ${slow_plain})
  string(JOIN ":" slow ${T_SLOW})
  set(except_slow "")
  set(and_not_slow "")
  if(slow)
    set(except_slow ":${slow}")
    set(and_not_slow "-${slow}")
  endif()
  # One discovery per set of labels: <labels> and the filter that selects them.
  set(label_script "")
  _tavro_discover(${T_NAME} plain "${T_LABELS}" "-${postgres}${except_slow}")
  _tavro_discover(${T_NAME} postgres "${T_LABELS};postgres" "${postgres}${and_not_slow}")
  if(slow_plain)
    _tavro_discover(${T_NAME} slow "${T_LABELS};slow" "${slow_plain}")
  endif()
  if(slow_postgres)
    _tavro_discover(${T_NAME} slow_postgres "${T_LABELS};postgres;slow" "${slow_postgres}")
  endif()
  # gtest_discover_tests flattens a list given in PROPERTIES, so a second label
  # would be read as a property name: the labels are set by a script CTest runs
  # after the discovered tests are added, from each discovery's list of names.
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake)
  file(CONFIGURE OUTPUT ${label_file} CONTENT "${label_script}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# Adds one discovery of <target>'s tests to the caller's label_script.
function(_tavro_discover target group labels filter)
  list(FILTER labels EXCLUDE REGEX "^$")
  list(REMOVE_DUPLICATES labels)
  set(list_name ${target}_${group}_tests)
  # NO_PRETTY_VALUES: a test's name is Suite.Name/<parameter name>, without the
  # printed parameter, which holds pointer bytes that change on every build.
  gtest_discover_tests(${target} NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    TEST_FILTER "${filter}"
    TEST_LIST ${list_name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
  if(labels)
    string(APPEND label_script
      "if(${list_name})\n  set_tests_properties(\${${list_name}} PROPERTIES LABELS \"${labels}\")\nendif()\n")
    set(label_script "${label_script}" PARENT_SCOPE)
  endif()
endfunction()
