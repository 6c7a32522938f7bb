# sky_add_test(NAME SOURCES... LIBS ...): one GoogleTest executable, one CTest entry.
# Tests run with the working directory at the project root so they can read content/.
function(sky_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    ENVIRONMENT "SKYSWAT_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()
