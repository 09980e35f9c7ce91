# The build's real boundaries, with the include folders a module is compiled
# with: a public header of a library it links is found, a private header of
# that library is not, nor a header of a library it does not link, nor
# business code.
#   cmake -DCOMPILER=<c++> "-DINCLUDES=<folders>" -DWORK=<scratch folder> -P private_headers_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(flags -std=c++20 -fPIC -fsyntax-only)
foreach(folder ${INCLUDES})
  list(APPEND flags -I${folder})
endforeach()

set(failures 0)
# <expect>: FOUND, or MISSING (the compiler cannot find the header at all).
function(probe header expect)
  string(MAKE_C_IDENTIFIER ${header} name)
  file(WRITE ${WORK}/${name}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${WORK}/${name}.cpp RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(expect STREQUAL "FOUND" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${header} should compile:\n${err}")
  elseif(expect STREQUAL "MISSING" AND NOT err MATCHES "${header}: No such file or directory")
    message(SEND_ERROR "${header} should not be found (exit ${rc}):\n${err}")
  else()
    message(STATUS "${header}: ${expect} as it should be")
  endif()
endfunction()

probe(platform/db/query.h FOUND)
probe(platform/report/layout.h FOUND)
probe(platform/db/sql/parser.h MISSING)
probe(platform/db/sqlite/sqlite_statement.h MISSING)
probe(platform/spreadsheet/spreadsheet.h MISSING)
probe(invoice_query/U_Consulta_Nota_Saida.h MISSING)
probe(host/cli/commands.h MISSING)
