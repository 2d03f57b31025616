# project_add_test(NAME n SOURCES s... [LIBRARIES l...] [QT | MAIN file] [LONG] [THREADS])
# One GoogleTest binary; its cases are registered with CTest one by one.
# QT links the Qt main of tests/support (a QApplication on the offscreen
# platform); MAIN names a main of the binary's own; otherwise GoogleTest's
# own main is used. LONG marks cases that take minutes: they carry the CTest
# label "long" (ctest -LE long leaves them out) and a high cost, so a
# parallel run starts them first. THREADS marks a binary whose code runs
# threads of its own: its cases carry the label "tsan", and the target
# tsan_tests builds every such binary (scripts/tsan.sh runs them under
# ThreadSanitizer).
if(NOT TARGET tsan_tests)
  add_custom_target(tsan_tests)
endif()
function(project_add_test)
  cmake_parse_arguments(T "QT;LONG;THREADS" "NAME;MAIN" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${T_MAIN})
  target_link_libraries(${T_NAME} PRIVATE project_options test_support ${T_LIBRARIES})
  if(T_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest)
  elseif(T_QT)
    target_link_libraries(${T_NAME} PRIVATE test_main_qt)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests never touch the real user's configuration: the registry file, the
  # key file and the runtime folder all live under the build tree. The values
  # go through env(1) as the test's launcher, since gtest_discover_tests
  # cannot pass a list of environment values itself.
  set(test_home ${CMAKE_BINARY_DIR}/test-home)
  file(MAKE_DIRECTORY ${test_home}/config ${test_home}/run)
  file(CHMOD ${test_home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${test_home}/config;XDG_RUNTIME_DIR=${test_home}/run;HOME=${test_home};PROJECT_BINARY_DIR=${CMAKE_BINARY_DIR};PROJECT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(labels)
  set(properties)
  if(T_LONG)
    list(APPEND labels long)
    set(properties COST 10000)
  endif()
  if(T_THREADS)
    list(APPEND labels tsan)
    add_dependencies(tsan_tests ${T_NAME})
  endif()
  if(labels)
    set(properties PROPERTIES LABELS "${labels}" ${properties})
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    ${properties})
endfunction()
