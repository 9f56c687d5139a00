# Conversions between text and bytes are spelled out in the program's own code: no
# implicit const char*/QByteArray <-> QString or QString -> QUrl, and no narrowing
# argument conversions in signal/slot connections.
function(tarv_strict target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# Sources (relative to the calling CMakeLists.txt) that the unity build compiles on
# their own: their file-local helpers have names that another source of the same
# target also uses.
function(tarv_no_unity)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The folders below dir that hold sources, ui/ and engine/ left out (each is a library of its own).
function(tarv_source_dirs out dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(dirs ${dir})
  foreach(f ${files})
    get_filename_component(d ${f} DIRECTORY)
    file(RELATIVE_PATH rel ${dir} ${d})
    if(NOT rel MATCHES "^(ui|engine)(/|$)")
      list(APPEND dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# One static library per subsystem folder. Sources are collected from the folder and
# its domain sub-folders; a ui/ sub-folder becomes a second library <name>_ui that
# may use Qt Widgets. Dependencies are passed explicitly, so a layer can only use
# what lies below it.
function(tarv_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  tarv_source_dirs(dirs ${dir})
  set(srcs "")
  set(cpps "")
  foreach(d ${dirs})
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    file(GLOB c CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
    list(APPEND cpps ${c})
  endforeach()
  if(cpps)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${dirs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QVariant> <QtCore/QObject>)
    tarv_strict(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dirs})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  # A layer without windows of its own passes the windows below it on.
  set(ui_deps "")
  foreach(d ${ARG_UI_DEPS})
    if(TARGET ${d})
      list(APPEND ui_deps ${d})
    else()
      get_property(below GLOBAL PROPERTY TARV_UI_BELOW_${d})
      list(APPEND ui_deps ${below})
    endif()
  endforeach()

  file(GLOB ui_srcs CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  file(GLOB ui_cpps CONFIGURE_DEPENDS ${dir}/ui/*.cpp)
  if(NOT ui_cpps)
    set_property(GLOBAL PROPERTY TARV_UI_BELOW_${name}_ui "${ui_deps}")
  endif()
  if(ui_cpps)
    add_library(${name}_ui STATIC ${ui_srcs})
    target_include_directories(${name}_ui PUBLIC ${dir}/ui)
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ui_deps})
    target_precompile_headers(${name}_ui PRIVATE <QtWidgets/QWidget> <QtCore/QString>)
    tarv_strict(${name}_ui)
  elseif(ARG_UI_DEPS)
    # No windows of its own yet: the name still stands for the windows below, so
    # the layers above can link it.
    add_library(${name}_ui INTERFACE)
    target_link_libraries(${name}_ui INTERFACE ${name} ${ARG_UI_DEPS})
  endif()
endfunction()

# A test binary starts once for every case. Under the sanitizers it carries half a million
# relative relocations (the sanitizers' data on every global and string) that the loader
# applies at each start; linked at a fixed address (the code stays position independent,
# as Qt asks) it has none.
function(tarv_fixed_address target)
  if(TARV_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# A test executable per folder of tests/ (its sub-folders mirror the library's); every TEST() becomes its own CTest case,
# run under the German locale a German user runs the program with (LANG and LC_ALL de_DE.UTF-8: the C
# library writes and reads numbers with a decimal comma). The whole binary runs once more under the C
# locale (shuffle.test_* in tests/CMakeLists.txt), so every case runs under both.
function(tarv_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${dir})
  target_link_libraries(${name} PRIVATE tarv_testsupport ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QtCore/QString>)
  tarv_fixed_address(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # The environment of every discovered case. gtest_discover_tests splits a list-valued
  # property into separate arguments (only the first variable would arrive), so it is set
  # by a file that CTest reads after the list of cases has been discovered.
  set(env QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 TZ=Europe/Berlin LANG=de_DE.UTF-8
      LC_ALL=de_DE.UTF-8 ${TARV_SANITIZER_CASE_ENV})
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
