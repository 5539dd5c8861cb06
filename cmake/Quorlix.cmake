# Shared warning flags for every target of the project.
function(quorlix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# One static library per subsystem folder. Sources are the folder's own
# .cpp/.h files, so adding a class needs no CMake edit.
#   quorlix_add_library(<name> LIBS <public link libraries...>)
function(quorlix_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  list(FILTER _src EXCLUDE REGEX "/\\.")
  # Every library also compiles a generated file naming its sources. Kept
  # for a folder without classes yet, it keeps the target a static library
  # when the first class arrives; rewritten whenever the list changes, it
  # makes the Qt code generators rerun, which otherwise only watch the files
  # they read last time and would miss a new form.
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cpp)
  list(JOIN _src "\n// " _names)
  set(_text "// sources of ${name}:\n// ${_names}\n")
  set(_old "")
  if(EXISTS ${_list})
    file(READ ${_list} _old)
  endif()
  if(NOT _old STREQUAL _text)
    file(WRITE ${_list} "${_text}")
  endif()
  add_library(${name} STATIC ${_src} ${_list})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  quorlix_warnings(${name})
endfunction()

# A Qt Test executable registered with CTest. Every test runs headless with
# its own settings and data folders (see tests/testenv).
#   quorlix_add_test(<name> SOURCES <files...> LIBS <libraries...>)
function(quorlix_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test quorlix_testenv ${ARG_LIBS})
  quorlix_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORLIX_BUNDLE_DIR=${QUORLIX_BUNDLE_DIR}")
endfunction()

# Adds every subfolder that has a CMakeLists.txt, in name order.
function(quorlix_add_subfolders)
  file(GLOB _children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_c ${_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_c} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_c}/CMakeLists.txt)
      add_subdirectory(${_c})
    endif()
  endforeach()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/../plugins/sdk/QuorlixPlugin.cmake)
