# Shared steps of the end-to-end scripts (run with cmake -P) that drive a
# module through the test host. The including script sets EMULATOR (may be
# empty), TESTHOST, PLUGIN and WORK.

# Output goes through files: a pipe would also wait for Wine's server, which
# inherits it and lingers after the program ends.
function(run_tool out_status out_stdout out_stderr)
  execute_process(COMMAND ${EMULATOR} ${ARGN} RESULT_VARIABLE status
                  OUTPUT_FILE "${WORK}/stdout.txt" ERROR_FILE "${WORK}/stderr.txt")
  file(READ "${WORK}/stdout.txt" stdout)
  file(READ "${WORK}/stderr.txt" stderr)
  string(REPLACE "\r" "" stdout "${stdout}")
  set(${out_status} "${status}" PARENT_SCOPE)
  set(${out_stdout} "${stdout}" PARENT_SCOPE)
  set(${out_stderr} "${stderr}" PARENT_SCOPE)
endfunction()

# run_helper(LABEL TOOL args...): a helper program (image maker, checker) that must succeed.
function(run_helper label tool)
  run_tool(status stdout stderr "${tool}" ${ARGN})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${label} ${ARGN} failed (${status}): ${stderr}")
  endif()
endfunction()

# host(NAME EXPECT_STATUS EXPECT_STDOUT args...): runs the test host on PLUGIN
# and checks its exit status and what it printed; last_stderr keeps its errors.
function(host name expect_status expect_stdout)
  run_tool(status stdout stderr "${TESTHOST}" "${PLUGIN}" ${ARGN})
  if(NOT status EQUAL expect_status)
    message(FATAL_ERROR "${name}: testhost exited ${status}, expected ${expect_status}\nstdout: ${stdout}\nstderr: ${stderr}")
  endif()
  if(NOT "${stdout}" STREQUAL "${expect_stdout}")
    message(FATAL_ERROR "${name}: testhost printed\n[${stdout}]\nexpected\n[${expect_stdout}]\nstderr: ${stderr}")
  endif()
  set(last_stderr "${stderr}" PARENT_SCOPE)
  message(STATUS "${name}: ok")
endfunction()
