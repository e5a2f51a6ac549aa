cmake_minimum_required(VERSION 3.25)
# End-to-end runs of the inverting module through the test host.
# Variables: EMULATOR (may be empty), TESTHOST, PLUGIN, CHECK, WORK.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include("${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/TestHostScript.cmake")

function(check)
  run_helper(invertcheck "${CHECK}" ${ARGN})
endfunction()

# roundtrip(NAME IMAGE MASK|- PLANES INVERT STDOUT host-args...): a whole run
# ("NAME: ok" once the host is done), then the check of its output.
function(roundtrip name image mask planes invert expect_stdout)
  set(out "${W}/${name}_out.png")
  set(mask_args)
  if(NOT mask STREQUAL "-")
    set(mask_args --mask "${mask}")
  endif()
  host(${name} 0 "${expect_stdout}" --input "${image}" ${mask_args} --output "${out}" --strict ${ARGN})
  set(expect_mask "${mask}")
  if("--floating" IN_LIST ARGN)
    set(expect_mask "-")
  endif()
  check(check "${image}" "${out}" "${expect_mask}" ${planes} ${invert})
endfunction()

set(W "${WORK}")
set(ON_ "invt bool 1\n")
set(OFF_ "invt bool 0\n")

# Documents: channels, depth. Alpha is a plane in the transparency cases.
check(make "${W}/g8.png" 13 9 1 8)
check(make "${W}/rgb8.png" 13 9 3 8)
check(make "${W}/g16.png" 13 9 1 16)
check(make "${W}/rgb16.png" 13 9 3 16)
check(make "${W}/ga8.png" 13 9 2 8)
check(make "${W}/rgba8.png" 13 9 4 8)
check(make "${W}/ga16.png" 13 9 2 16)
check(make "${W}/rgba16.png" 13 9 4 16)
check(mask "${W}/mask.png" 13 9)

# name:planes:colour planes (a floating selection has no alpha plane).
foreach(doc g8:1:1 rgb8:3:3 g16:1:1 rgb16:3:3 ga8:2:1 rgba8:4:3 ga16:2:1 rgba16:4:3)
  string(REPLACE ":" ";" parts "${doc}")
  list(GET parts 0 d)
  list(GET parts 1 planes)
  list(GET parts 2 colour)
  # Whole image; a selection cropping to its box (output buffers blank, so
  # the rest must come from the input); a floating selection, filtered whole.
  roundtrip(${d} "${W}/${d}.png" - ${planes} 1 "${ON_}")
  roundtrip(${d}_mask "${W}/${d}.png" "${W}/mask.png" ${planes} 1 "${ON_}" --blank-output)
  roundtrip(${d}_floating "${W}/${d}.png" "${W}/mask.png" ${colour} 1 "${ON_}" --floating --blank-output)
  # Inversion off: the samples pass through 8 bits and back.
  roundtrip(${d}_identity "${W}/${d}.png" - ${planes} 0 "${OFF_}" --set invt=bool:0 --overwrite-keys)
endforeach()

# Alpha hidden in a flat case: three planes written, alpha kept.
roundtrip(rgba8_flat "${W}/rgba8.png" - 3 1 "${ON_}" --case 1)
roundtrip(rgba16_flat_mask "${W}/rgba16.png" "${W}/mask.png" 3 1 "${ON_}" --case 2 --blank-output)
# Two grey planes without layer counts are written back as grey and alpha.
roundtrip(ga8_nolayers "${W}/ga8.png" - 2 1 "${ON_}" --case 0)

# Handles and descriptors: emulated handles when the host's procs are not
# usable; no descriptor at all, or one without procs, writes nothing back.
roundtrip(no_handle_procs "${W}/rgb8.png" - 3 0 "${OFF_}" --no-handle-procs --set invt=bool:0)
roundtrip(handle_procs_7 "${W}/g16.png" - 1 0 "${OFF_}" --handle-procs-7 --set invt=bool:0)
roundtrip(no_descriptor "${W}/rgb8.png" - 3 1 "" --no-descriptor)
roundtrip(null_descriptor_procs "${W}/rgb8.png" - 3 1 "" --null-descriptor-procs)

# Refusals: layouts the exchange does not take and modes the module refuses.
# Continue answers -128; Finish still runs and writes the descriptor.
host(rgba8_nolayers 1 "${ON_}" --input "${W}/rgba8.png" --case 0 --strict)
if(NOT last_stderr MATCHES "-128")
  message(FATAL_ERROR "rgba8_nolayers: stderr does not name the result: ${last_stderr}")
endif()
host(ga16_nolayers 1 "${ON_}" --input "${W}/ga16.png" --case 0 --strict)
host(indexed 1 "${ON_}" --input "${W}/rgb8.png" --mode 2 --strict)
host(lab 1 "${ON_}" --input "${W}/rgb8.png" --mode 9 --strict)

# Single calls: selectors outside 0..5 leave the result word; About answers
# 0; Continue on a record without buffers is refused without a crash.
host(selector6 0 "result 77\n" --selector 6 --result-word 77)
host(selector_minus1 0 "result 77\n" --selector -1 --result-word 77)
host(about 0 "result 0\n" --selector 0 --result-word 5)
host(parameters 0 "result 0\n" --selector 1 --result-word 5)
host(continue_no_image 0 "result -128\n" --selector 4)
host(continue_no_buffers 0 "result -128\n" --selector 4 --input "${W}/rgb8.png")
host(finish_alone 0 "result 0\n" --selector 5 --result-word 5 --input "${W}/rgb8.png")
