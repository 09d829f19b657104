# Libraries declare their layer so the build can keep the core display-free.
#
#   dex_library(<name> <core|ui> [ABOVE <folder>] SOURCES <files...> [LINKS <libs...>])
#
# core: QtCore and plain C/C++ libraries only; command-line tools and most tests link them
#       without a display.
# ui:   may use Qt Gui, Widgets and PrintSupport.
#
# Folders are layers: DEX_FOLDER_ORDER lists the folders from the bottom up, and a library
# belongs to the folder it is declared in (or DEX_FOLDER when set). ABOVE <folder> places a
# library just above another folder of the list while it stays in its own (the composed
# controls of src/components stand on the CV database access and the window framework).
#
# dex_check_layers(), called once after every folder was added, fails the configuration when
# a core library reaches (directly or through other libraries) Qt Gui, Widgets, PrintSupport
# or a ui library, or when a library links one of a folder that lies above its own place.

set(DEX_FORBIDDEN_IN_CORE Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Test)

function(dex_library name layer)
  cmake_parse_arguments(L "" "ABOVE" "SOURCES;LINKS" ${ARGN})
  if(NOT layer STREQUAL "core" AND NOT layer STREQUAL "ui")
    message(FATAL_ERROR "dex_library(${name}): layer must be core or ui, not '${layer}'")
  endif()
  if(NOT L_SOURCES)
    message(FATAL_ERROR "dex_library(${name}): no SOURCES")
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(L_LINKS)
    target_link_libraries(${name} PUBLIC ${L_LINKS})
  endif()
  set_target_properties(${name} PROPERTIES DEX_LAYER ${layer})
  # Rank in the folder order, doubled so ABOVE can sit between two folders; folders outside
  # the list (tools, tests) rank on top.
  if(DEFINED DEX_FOLDER)
    set(folder ${DEX_FOLDER})
  else()
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  list(LENGTH DEX_FOLDER_ORDER n)
  math(EXPR rank "2 * ${n}")
  if(L_ABOVE)
    list(FIND DEX_FOLDER_ORDER ${L_ABOVE} i)
    if(i LESS 0)
      message(FATAL_ERROR "dex_library(${name}): ABOVE names '${L_ABOVE}', which is no folder of DEX_FOLDER_ORDER")
    endif()
    math(EXPR rank "2 * ${i} + 1")
  else()
    list(FIND DEX_FOLDER_ORDER ${folder} i)
    if(i GREATER_EQUAL 0)
      math(EXPR rank "2 * ${i}")
    endif()
  endif()
  set_target_properties(${name} PROPERTIES DEX_FOLDER ${folder} DEX_RANK ${rank})
  set_property(GLOBAL APPEND PROPERTY DEX_LIBRARIES ${name})
endfunction()

# Everything a target links, through our own targets (imported ones are leaves).
function(_dex_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS links ilinks)
      if(l MATCHES "-NOTFOUND$" OR l STREQUAL "")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l MATCHES "^\\$<")
        continue()
      endif()
      list(APPEND todo ${l})
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(dex_check_layers)
  get_property(libs GLOBAL PROPERTY DEX_LIBRARIES)
  set(faults)
  foreach(lib IN LISTS libs)
    get_target_property(rank ${lib} DEX_RANK)
    get_target_property(folder ${lib} DEX_FOLDER)
    get_target_property(direct ${lib} LINK_LIBRARIES)
    foreach(dep IN LISTS direct)
      if(TARGET ${dep})
        get_target_property(drank ${dep} DEX_RANK)
        if(drank AND drank GREATER rank)
          get_target_property(dfolder ${dep} DEX_FOLDER)
          list(APPEND faults "${lib} (${folder}) links ${dep} of the higher folder ${dfolder}")
        endif()
      endif()
    endforeach()
    get_target_property(layer ${lib} DEX_LAYER)
    if(NOT layer STREQUAL "core")
      continue()
    endif()
    _dex_link_closure(${lib} reach)
    foreach(dep IN LISTS reach)
      if(dep IN_LIST DEX_FORBIDDEN_IN_CORE)
        list(APPEND faults "${lib} (core) links ${dep}")
      elseif(TARGET ${dep})
        get_target_property(dlayer ${dep} DEX_LAYER)
        if(dlayer STREQUAL "ui")
          list(APPEND faults "${lib} (core) depends on the ui library ${dep}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layer rule broken (core libraries use QtCore only; a folder uses only the folders below it):\n  ${text}")
  endif()
endfunction()

# The table engine's internal headers (src/platform/*_p.h) are included by the engine itself
# and its own white-box tests only (tests/platform, and tests/fuzz, which re-seals mutated
# table files); everyone else uses its public headers (DataSet.h, ClientDataSet.h,
# TableRows.h). dex_check_private_headers(), called once, fails the configuration otherwise.
function(dex_check_private_headers)
  file(GLOB_RECURSE files RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
    ${PROJECT_SOURCE_DIR}/apps/*.h ${PROJECT_SOURCE_DIR}/apps/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
    ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  set(faults)
  foreach(f IN LISTS files)
    if(f MATCHES "^(src|tests)/platform/" OR f MATCHES "^tests/fuzz/")
      continue()
    endif()
    file(STRINGS ${PROJECT_SOURCE_DIR}/${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/[^\">]*_p\\.h")
    if(hits)
      list(APPEND faults "${f}")
    endif()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Internal headers of the table engine (platform/*_p.h) included outside it:\n  ${text}")
  endif()
endfunction()
