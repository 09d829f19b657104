# vitrum-host: the host stand-in. It links none of the module's code: it loads the
# module libraries with dlopen, as the real host does.
add_library(vitrum_host_core STATIC host/HostModules.cpp host/HostWindow.cpp)
target_include_directories(vitrum_host_core PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/host)
target_link_libraries(vitrum_host_core PUBLIC Qt6::Widgets SQLite::SQLite3 ${CMAKE_DL_LIBS})
add_executable(vitrum-host host/main.cpp)
target_link_libraries(vitrum-host PRIVATE vitrum_host_core)
set_target_properties(vitrum-host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DEX_BIN_DIR})
add_dependencies(vitrum-host ProQuorelProfessor)
