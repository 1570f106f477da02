# ctest runs each GoogleTest suite of a test executable as one test named for
# the suite ("Platform", "Endings/EndingWithReport"): ctest pads its lines to
# the longest name, and suite names keep them within 80 columns where the
# cases' names (up to a hundred characters, more with their parameters) did
# not. A failing suite's output names the failing case.
#   polloss_gtest_suites(TARGET [FILTER GTEST_FILTER] [LABELS LABEL...])
# e.g. polloss_gtest_suites(polloss_process_tests FILTER "Slow*" LABELS slow).
# After each link the executable lists its suites (--gtest_list_tests), and
# this file, run as a script, writes the ctest lines that ctest includes.

if(CMAKE_SCRIPT_MODE_FILE)
  # -D executable=... filter=... labels=... output=...
  execute_process(COMMAND "${executable}" --gtest_list_tests "--gtest_filter=${filter}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 30)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${executable} --gtest_list_tests: ${status}\n${listing}${errors}")
  endif()
  # A suite's line ends in a dot (a typed suite's carries a comment after
  # it); a case's line starts with blanks.
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(tests "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND tests "add_test([==[${suite}]==] [==[${executable}]==] "
        "[==[--gtest_filter=${suite}.*]==])\n")
      if(labels)
        string(APPEND tests "set_tests_properties([==[${suite}]==] PROPERTIES LABELS "
          "[==[${labels}]==])\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${output}" "${tests}")
  return()
endif()

function(polloss_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILTER" "LABELS")
  if(NOT arg_FILTER)
    set(arg_FILTER "*")
  endif()
  string(MAKE_C_IDENTIFIER "${arg_FILTER}" key)
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_${key})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D executable=$<TARGET_FILE:${target}> -D filter=${arg_FILTER}
            -D labels=${arg_LABELS} -D output=${stem}.cmake -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    VERBATIM)
  # Until the executable is built ctest shows one failing test saying so.
  file(WRITE ${stem}_include.cmake
    "if(EXISTS [==[${stem}.cmake]==])\n"
    "  include([==[${stem}.cmake]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${stem}_include.cmake)
endfunction()
