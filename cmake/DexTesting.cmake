# dex_add_test(<name> LABEL <subsystem> SOURCES ... LIBS ... [GUI] [TIMEOUT s])
# Every test carries its subsystem label so one area can run alone (ctest -L export).
# GUI tests run on the offscreen platform and save screenshots under build/screenshots.
function(dex_add_test name)
  cmake_parse_arguments(T "GUI" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "dex_add_test(${name}) needs a LABEL")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} dex_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    DEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DEX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    DEX_INSTALL_ROOT="${DEX_INSTALL_ROOT}"
    DEX_MODULE_DIR="${DEX_MODULE_DIR}"
    DEX_SCREENSHOT_DIR="${DEX_SCREENSHOT_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=0")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
