# One shared library per module, sources globbed from its folder, so adding a
# unit never means editing a list elsewhere.
#   tavro_module(NAME <target> [DIR <dir>] [LINK <libs...>])
function(tavro_module)
  cmake_parse_arguments(M "" "NAME;DIR" "LINK" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp ${M_DIR}/*.h)
  add_library(${M_NAME} SHARED ${srcs})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${M_NAME} PUBLIC ${M_LINK})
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
#   tavro_tests(NAME <target> DIR <dir> LINK <libs...> [LABELS <labels...>] [FLAT])
# FLAT takes the folder's own files only, for a folder whose subfolders are
# test programs of their own. A helpers/ subfolder holds programs the tests
# start, never test sources.
# Labels say what a test needs (postgres, cups, gui, slow); every test whose
# name mentions Postgres needs the server and gets the postgres label too.
function(tavro_tests)
  cmake_parse_arguments(T "FLAT" "NAME;DIR" "LINK;LABELS" ${ARGN})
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
  # Helper scripts and fixtures beside the tests; the statement files of the
  # tree (tests/support/statements.h).
  target_compile_definitions(${T_NAME} PRIVATE TAVRO_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests"
    TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(env ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  set(postgres_labels ${T_LABELS} postgres)
  list(REMOVE_DUPLICATES postgres_labels)
  # An empty LABELS value would shift the property list, so add it only when given.
  set(labels)
  if(T_LABELS)
    set(labels LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    TEST_FILTER "-*Postgres*"
    PROPERTIES ${env} ${labels}
    DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    TEST_FILTER "*Postgres*"
    PROPERTIES ${env} LABELS "${postgres_labels}"
    DISCOVERY_TIMEOUT 60)
endfunction()
