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
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    # A folder whose classes are not written yet is still a static library,
    # so that its first class does not change the target's kind in an
    # existing build folder.
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${_stub})
      file(WRITE ${_stub} "// placeholder for a library without sources yet\n")
    endif()
    list(APPEND _src ${_stub})
  endif()
  add_library(${name} STATIC ${_src})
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
  # Where a test that shows a window saves its captures.
  target_compile_definitions(${name} PRIVATE QUORLIX_ARTEFACT_DIR="${CMAKE_BINARY_DIR}/artefacts/${name}")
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
