# Installs the build into a fresh prefix and checks the result is a usable Linux
# installation: the program runs from there, its shipped files lie where it looks for
# them (../share/tarvolin from its own folder), the workbook reader lies beside it and
# reads a workbook, the browser module lies in ../lib/tarvolin and is not loaded at the
# start, the desktop entry starts the installed program and names an installed icon.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch prefix> -DVERSION=<x.y.z> -DXLS=<workbook> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed:\n${out}")
endif()

set(missing "")
foreach(f bin/tarvolin bin/tarvolin-xls lib/tarvolin/tarvolin-browser.so share/tarvolin/tarvcomm.s3db share/tarvolin/Tipps.se
          share/applications/tarvolin.desktop
          share/icons/hicolor/scalable/apps/tarvolin.svg share/icons/hicolor/48x48/apps/tarvolin.png)
  if(NOT EXISTS ${PREFIX}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

execute_process(COMMAND ${PREFIX}/bin/tarvolin --version
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^Tarvolin ${VERSION}")
  message(FATAL_ERROR "installed program: --version gave '${out}${err}' (${rc})")
endif()

# The reader the imports run beside the program prints the first sheet of a workbook.
execute_process(COMMAND ${PREFIX}/bin/tarvolin-xls ${XLS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^TARVOLIN-XLS 1\n.*\nENDE\n$")
  message(FATAL_ERROR "installed workbook reader: '${XLS}' gave '${err}' (${rc})")
endif()

file(STRINGS ${PREFIX}/share/applications/tarvolin.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${PREFIX}/bin/tarvolin\"")
  message(FATAL_ERROR "desktop entry does not start the installed program: ${exec}")
endif()
file(STRINGS ${PREFIX}/share/applications/tarvolin.desktop icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=tarvolin")
  message(FATAL_ERROR "desktop entry names no installed icon: ${icon}")
endif()

# The browser engine is loaded when a window first needs it (lib/tarvolin/tarvolin-browser.so),
# never at the program's start.
execute_process(COMMAND readelf -d ${PREFIX}/bin/tarvolin OUTPUT_VARIABLE needed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR needed MATCHES "WebEngine")
  message(FATAL_ERROR "the installed program loads the browser engine at its start (${rc}):\n${needed}")
endif()

file(REMOVE_RECURSE ${PREFIX})
message(STATUS "install ok")
