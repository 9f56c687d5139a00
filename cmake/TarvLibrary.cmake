# One static library per subsystem folder. Sources are collected from the folder
# itself; a ui/ sub-folder becomes a second library <name>_ui that may use Qt Widgets.
# Dependencies are passed explicitly, so a layer can only use what lies below it.
function(tarv_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  file(GLOB cpps CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(cpps)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${dir})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QVariant> <QtCore/QObject>)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dir})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  file(GLOB ui_srcs CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  file(GLOB ui_cpps CONFIGURE_DEPENDS ${dir}/ui/*.cpp)
  if(ui_cpps)
    add_library(${name}_ui STATIC ${ui_srcs})
    target_include_directories(${name}_ui PUBLIC ${dir}/ui)
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_DEPS})
    target_precompile_headers(${name}_ui PRIVATE <QtWidgets/QWidget> <QtCore/QString>)
  endif()
endfunction()

# A test executable per folder of tests/; every TEST() becomes its own CTest case.
function(tarv_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE tarv_testsupport ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QtCore/QString>)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;TZ=Europe/Berlin"
               TIMEOUT 300)
endfunction()
