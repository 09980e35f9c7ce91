# Fails when a source of a platform module includes business code: a header of
# one of the product's unit folders or of the host. Run by the build before the
# module compiles (tavro_module), so the fault stops the build.
#   cmake -DMODULE=<name> -DDIR=<module folder> -DFORBIDDEN=<folder|folder...> -DSTAMP=<file> -P check_layering.cmake
file(GLOB_RECURSE sources ${DIR}/*.cpp ${DIR}/*.h)
set(folders "${FORBIDDEN}")
set(faults "")
foreach(source ${sources})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    if(line MATCHES "[\"</](${folders})/")
      string(APPEND faults "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${MODULE} is a platform module and must not include business code:${faults}")
endif()
file(TOUCH ${STAMP})
