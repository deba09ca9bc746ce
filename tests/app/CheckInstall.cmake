# Installs the build into a scratch prefix and checks that the program, its program folder
# and the desktop files land where start-up and the desktop look for them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/tabulor
          share/tabulor/program/progdefs
          share/tabulor/program/tabulor.cfg
          share/tabulor/program/splash.svg
          share/applications/tabulor.desktop
          share/mime/packages/tabulor.xml
          share/icons/hicolor/scalable/apps/tabulor.svg)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(EXISTS ${PREFIX}/share/tabulor/install)
  message(FATAL_ERROR "the desktop files must not go into the program folder")
endif()
file(READ ${PREFIX}/share/mime/packages/tabulor.xml mime)
foreach(glob "*.tb4" "*.tb3")
  string(FIND "${mime}" "pattern=\"${glob}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the file type lacks ${glob}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
