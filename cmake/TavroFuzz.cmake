# Fuzz targets. Each is one source defining LLVMFuzzerTestOneInput, added with
# one call:
#   tavro_fuzz_target(NAME <name> SOURCE <file.cpp> LINK <libs...> [SEEDS <dirs...>]
#                     [INTERNALS <libs whose private headers it reads>])
# Seeds are the folders of inputs it starts from (fuzz/corpus/<name> is always
# one, and where a long run keeps what it finds); fuzz/crashes/<name> keeps
# inputs that once failed. In the normal build the target is a CTest test that
# replays seeds and crashes; with -DTAVRO_FUZZ=ON (clang) it is a libFuzzer
# program that scripts/fuzz runs for longer.
function(tavro_fuzz_target)
  cmake_parse_arguments(F "" "NAME;SOURCE" "LINK;SEEDS;INTERNALS" ${ARGN})
  set(target fuzz_${F_NAME})
  set(dirs ${PROJECT_SOURCE_DIR}/fuzz/corpus/${F_NAME} ${F_SEEDS} ${PROJECT_SOURCE_DIR}/fuzz/crashes/${F_NAME})
  if(TAVRO_FUZZ)
    add_executable(${target} ${F_SOURCE})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${F_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${target} COMMAND ${target} ${dirs})
  endif()
  target_link_libraries(${target} PRIVATE ${F_LINK})
  if(F_INTERNALS)
    tavro_internals(${target} ${F_INTERNALS})
  endif()
  # scripts/fuzz reads the seed folders from here.
  string(REPLACE ";" "\n" lines "${dirs}")
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz/${F_NAME}.seeds "${lines}\n")
endfunction()
