# Shared warning flags for every target of the project.
function(quorlix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# The .cpp/.h/.ui files of the given folders (not their sub-folders).
function(quorlix_folder_sources out)
  set(_all "")
  foreach(_dir ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h ${_dir}/*.ui)
    list(FILTER _src EXCLUDE REGEX "/\\.")
    list(APPEND _all ${_src})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# A static library of the files of the given folders, each folder on the
# public include path.
function(_quorlix_static_library name folders libs private_libs)
  quorlix_folder_sources(_src ${folders})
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
  foreach(_dir ${folders})
    target_include_directories(${name} PUBLIC ${_dir})
  endforeach()
  # A source may include the ui_*.h of a form kept in another folder of the
  # same library, and a form's promoted widgets name headers of any of them.
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${folders}")
  target_link_libraries(${name} PUBLIC ${libs} PRIVATE ${private_libs})
  quorlix_warnings(${name})
endfunction()

# One static library per subsystem folder. Sources are the folder's own
# .cpp/.h/.ui files, so adding a class needs no CMake edit.
#   quorlix_add_library(<name> LIBS <public link libraries...> [PRIVATE_LIBS <...>]
#       [SUBFOLDERS <folder>...]     # sub-folders whose files join <name>, each on the include
#                                    # path and the form search path (ui/: actions, docks, ...)
#       [VIEWS [VIEWS_LIBS <...>]])  # views/ becomes its own library <name>_views
# The views library holds the folder's widgets; it links <name>, Qt Widgets and
# VIEWS_LIBS, so the plain logic library <name> needs no widget.
function(quorlix_add_library name)
  cmake_parse_arguments(ARG "VIEWS" "" "LIBS;PRIVATE_LIBS;SUBFOLDERS;VIEWS_LIBS" ${ARGN})
  set(_folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_sub ${ARG_SUBFOLDERS})
    list(APPEND _folders ${CMAKE_CURRENT_SOURCE_DIR}/${_sub})
  endforeach()
  _quorlix_static_library(${name} "${_folders}" "${ARG_LIBS}" "${ARG_PRIVATE_LIBS}")
  if(ARG_VIEWS)
    _quorlix_static_library(${name}_views "${CMAKE_CURRENT_SOURCE_DIR}/views"
                            "${name};Qt6::Widgets;${ARG_VIEWS_LIBS}" "")
  endif()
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
