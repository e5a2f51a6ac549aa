cmake_minimum_required(VERSION 3.25)
# End-to-end runs of the filter module through the test host.
# Variables: GROUP (pixels, script, faults or dialog), EMULATOR (may be empty), TESTHOST,
# PLUGIN, CHECK, WORK, PREFIX (the Wine prefix of this group).

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{WINEPREFIX} "${PREFIX}")
# Only the dialog group can make windows (Wine's null driver); elsewhere a
# run that asks for the dialog finds none can be made and answers -128.
if(GROUP STREQUAL "dialog")
  set(ENV{CLX_WINE_GRAPHICS} null)
endif()
set(W "${WORK}")

include("${CMAKE_CURRENT_LIST_DIR}/../../../cmake/TestHostScript.cmake")

function(check)
  run_helper(clarivexcheck "${CHECK}" ${ARGN})
endfunction()

# The descriptor Finish writes, one line per key.
function(descriptor out r e l p n s j)
  set(${out} "keyR long ${r}\nkeyE long ${e}\nkeyL long ${l}\nkeyP bool ${p}\nkeyN long ${n}\nkeyS doub ${s}\nkeyJ bool ${j}\n" PARENT_SCOPE)
endfunction()

# Named parameters for the in-process run, in the descriptor's terms.
function(params out r e l p n s j)
  set(${out} Radius=${r} EdgeSharpness=${e} LineContrast=${l} PreventNoiseAmplification=${p}
      NoiseFactor=${n} NoiseLevel=${s} RemoveJPEG=${j} PARENT_SCOPE)
endfunction()

function(keys out r e l p n s j)
  set(${out} --set keyR=long:${r} --set keyE=long:${e} --set keyL=long:${l} --set keyP=bool:${p}
      --set keyN=long:${n} --set keyS=doub:${s} --set keyJ=bool:${j} PARENT_SCOPE)
endfunction()

# sharpened(NAME IMAGE STDOUT PARAMS... -- HOST-ARGS...): a silent run whose
# pixels equal Process run in process on the same image.
function(sharpened name image expect_stdout)
  set(params)
  set(args)
  set(target params)
  foreach(a IN LISTS ARGN)
    if(a STREQUAL "--")
      set(target args)
    else()
      list(APPEND ${target} "${a}")
    endif()
  endforeach()
  host(${name} 0 "${expect_stdout}" --input "${image}" --output "${W}/${name}_out.png" --strict ${args})
  check(process "${image}" "${W}/${name}_expected.png" ${params})
  check(same "${W}/${name}_expected.png" "${W}/${name}_out.png")
  check(changed "${image}" "${W}/${name}_out.png")
endfunction()

# closed(NAME IMAGE STDOUT HOST-ARGS...): a run that asks for the dialog and
# closes it with Cancel: -128, no output, and Finish writes the values from
# before. Where no dialog can be made the module answers -128 at once and
# the close step never runs; dialog_shown tells the caller which it was.
function(closed name image expect_stdout)
  file(REMOVE "${W}/${name}_out.png")
  run_tool(status stdout stderr "${TESTHOST}" "${PLUGIN}" --input "${image}" --output "${W}/${name}_out.png"
           --strict --dialog close ${ARGN})
  if(stderr MATCHES "0 of 1 dialog step")
    set(shown FALSE)
  else()
    set(shown TRUE)
  endif()
  if(NOT status EQUAL 1 OR NOT stderr MATCHES "answered -128 \\(user cancelled\\) to Continue")
    message(FATAL_ERROR "${name}: testhost exited ${status}, expected 1 with -128\nstderr: ${stderr}")
  endif()
  if(EXISTS "${W}/${name}_out.png")
    message(FATAL_ERROR "${name}: a result was written")
  endif()
  if(NOT "${stdout}" STREQUAL "${expect_stdout}")
    message(FATAL_ERROR "${name}: testhost printed\n[${stdout}]\nexpected\n[${expect_stdout}]\nstderr: ${stderr}")
  endif()
  set(dialog_shown ${shown} PARENT_SCOPE)
  set(last_stderr "${stderr}" PARENT_SCOPE)
  message(STATUS "${name}: closed (dialog shown: ${shown})")
endfunction()

# reported(OUT R E L P N J): a pattern for the descriptor Finish writes after
# the dialog: these six values and any noise level.
function(reported out r e l p n j)
  set(${out} "^keyR long ${r}\nkeyE long ${e}\nkeyL long ${l}\nkeyP bool ${p}\nkeyN long ${n}\nkeyS doub [^\n]+\nkeyJ bool ${j}\n$"
      PARENT_SCOPE)
endfunction()

# accepted(NAME IMAGE STEPS PATTERN KEYS... [-- HOST-ARGS...]): a run that
# asks for the dialog (scripted with KEYS) and ends it with STEPS; Finish
# reports values matching PATTERN, and the pixels equal a silent run (with
# the same HOST-ARGS) with those seven values.
function(accepted name image steps pattern)
  set(keys)
  set(args)
  set(target keys)
  foreach(a IN LISTS ARGN)
    if(a STREQUAL "--")
      set(target args)
    else()
      list(APPEND ${target} "${a}")
    endif()
  endforeach()
  run_tool(status stdout stderr "${TESTHOST}" "${PLUGIN}" --input "${image}" --output "${W}/${name}_out.png"
           --strict --play 1 --dialog "${steps}" ${keys} ${args})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: testhost exited ${status}\nstdout: ${stdout}\nstderr: ${stderr}")
  endif()
  if(NOT stdout MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: Finish reported\n[${stdout}]\nexpected to match\n[${pattern}]")
  endif()
  set(reported_keys)
  string(REPLACE "\n" ";" lines "${stdout}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(key[A-Z]) ([a-z]+) (.+)$")
      list(APPEND reported_keys --set "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}:${CMAKE_MATCH_3}")
    endif()
  endforeach()
  host(${name}_silent 0 "${stdout}" --input "${image}" --output "${W}/${name}_silent.png" --strict
       ${reported_keys} ${args})
  check(same "${W}/${name}_silent.png" "${W}/${name}_out.png")
  check(changed "${image}" "${W}/${name}_out.png")
  message(STATUS "${name}: accepted")
endfunction()

set(SIZE 48 40)
keys(K 2 60 200 1 120 3 0)
params(P 2 60 200 1 120 3 0)
descriptor(D 2 60 200 1 120 3 0)

if(GROUP STREQUAL "pixels")
  # Documents of the four modes, without and with alpha.
  foreach(doc g8:1:8 rgb8:3:8 g16:1:16 rgb16:3:16 ga8:2:8 rgba8:4:8 ga16:2:16 rgba16:4:16)
    string(REPLACE ":" ";" parts "${doc}")
    list(GET parts 0 d)
    list(GET parts 1 channels)
    list(GET parts 2 depth)
    check(make "${W}/${d}.png" ${SIZE} ${channels} ${depth})
    sharpened(${d} "${W}/${d}.png" "${D}" ${P} -- ${K} --overwrite-keys)
  endforeach()

  # The JPEG pre-pass.
  keys(KJ 3 40 150 0 100 2 1)
  params(PJ 3 40 150 0 100 2 1)
  descriptor(DJ 3 40 150 0 100 2 1)
  sharpened(rgb8_jpeg "${W}/rgb8.png" "${DJ}" ${PJ} -- ${KJ})

  # A run that asks for the dialog, closed: the scripted values were saved
  # by Prepare and come back from Finish.
  closed(rgba8_play1 "${W}/rgba8.png" "${D}" ${K} --play 1)

  # A soft selection: unselected pixels kept, the rest blended with the
  # filtered bounding box; the host's output starts blank.
  check(mask "${W}/mask.png" ${SIZE})
  foreach(d rgb8 rgba8 g8)
    host(${d}_mask 0 "${D}" --input "${W}/${d}.png" --mask "${W}/mask.png" --output "${W}/${d}_mask_out.png"
         --blank-output --strict ${K})
    check(process "${W}/${d}.png" "${W}/${d}_mask_expected.png" --crop "${W}/mask.png" ${P})
    check(blend "${W}/${d}.png" "${W}/${d}_mask_out.png" "${W}/${d}_mask_expected.png" "${W}/mask.png")
  endforeach()

  # A floating selection drops the mask: the whole image is filtered.
  host(floating 0 "${D}" --input "${W}/rgb8.png" --mask "${W}/mask.png" --floating --blank-output
       --output "${W}/floating_out.png" --strict ${K})
  check(same "${W}/rgb8_expected.png" "${W}/floating_out.png")

  # A mode the filter does not take is refused (the message box cannot show here).
  host(indexed 1 "${D}" --input "${W}/rgb8.png" --mode 2 --strict ${K})
elseif(GROUP STREQUAL "script")
  check(make "${W}/rgb8.png" ${SIZE} 3 8)
  check(make "${W}/ga8.png" ${SIZE} 2 8)

  # All seven keys: used, saved (NoiseLevel as float bits) and written back.
  check(reg-delete)
  keys(K7 4 55 321 0 150 2.5 1)
  params(P7 4 55 321 0 150 2.5 1)
  descriptor(D7 4 55 321 0 150 2.5 1)
  sharpened(all_keys "${W}/rgb8.png" "${D7}" ${P7} -- ${K7} --overwrite-keys)
  check(reg-expect Radius=4 EdgeSharpness=55 LineContrast=321 NoiseLevel=2.5 NoiseFactor=150
        PreventNoiseAmplification=0 RemoveJPEG=1)

  # Only keyR on the first run after load: the other six are zero.
  check(reg-delete)
  descriptor(D0 4 0 0 0 0 0 0)
  params(P0 4 0 0 0 0 0 0)
  sharpened(only_radius "${W}/rgb8.png" "${D0}" ${P0} -- --set keyR=long:4 --overwrite-keys)
  check(reg-expect Radius=4 EdgeSharpness=0 LineContrast=0 NoiseLevel=0 NoiseFactor=0
        PreventNoiseAmplification=0 RemoveJPEG=0)

  # keyR 0: the registry's values are used and written back.
  set(R Radius=3 EdgeSharpness=50 LineContrast=250 NoiseLevel=1.5 NoiseFactor=80 PreventNoiseAmplification=1
      RemoveJPEG=0)
  descriptor(DR 3 50 250 1 80 1.5 0)
  check(reg-delete)
  check(reg-set ${R})
  sharpened(radius_zero "${W}/ga8.png" "${DR}" ${R} -- --set keyR=long:0 --set keyE=long:99 --set keyS=doub:9)
  check(reg-expect ${R})

  # keyR 25 is clamped to 10, and Finish writes 10.
  keys(K25 25 30 100 1 100 0 0)
  params(P25 10 30 100 1 100 0 0)
  descriptor(D25 10 30 100 1 100 0 0)
  sharpened(radius_25 "${W}/rgb8.png" "${D25}" ${P25} -- ${K25})

  # No descriptor procs: the dialog is asked for; closed, it leaves the
  # registry as it was and writes nothing back.
  check(reg-delete)
  check(reg-set ${R})
  closed(no_descriptor "${W}/rgb8.png" "" --no-descriptor)
  closed(null_procs "${W}/ga8.png" "" --null-descriptor-procs --no-handle-procs)
  check(reg-expect ${R})

  # Nothing in the registry and a descriptor without keys: the defaults,
  # saved after the run.
  check(reg-delete)
  descriptor(DD 2 30 100 1 100 0 0)
  sharpened(defaults "${W}/rgb8.png" "${DD}")
  check(reg-expect Radius=2 EdgeSharpness=30 LineContrast=100 NoiseLevel=0 NoiseFactor=100
        PreventNoiseAmplification=1 RemoveJPEG=0)
elseif(GROUP STREQUAL "faults")
  check(make "${W}/rgb8.png" ${SIZE} 3 8)

  # A host whose handle procs fail: the module's own handles carry the
  # globals, so the run uses the scripted values, not the registry's.
  set(R Radius=3 EdgeSharpness=50 LineContrast=250 NoiseLevel=1.5 NoiseFactor=80 PreventNoiseAmplification=1
      RemoveJPEG=0)
  keys(KS 10 60 200 1 120 3 0)
  params(PS 10 60 200 1 120 3 0)
  descriptor(DS 10 60 200 1 120 3 0)
  foreach(proc new lock)
    check(reg-delete)
    check(reg-set ${R})
    sharpened(fail_${proc}_handle "${W}/rgb8.png" "${DS}" ${PS} -- ${KS} --fail-${proc}-handle)
  endforeach()

  # One damaged saved value keeps its default; the others still load, and
  # the save after the run keeps them.
  check(reg-delete)
  check(reg-set ${R})
  check(reg-text EdgeSharpness=abc)
  set(RD Radius=3 EdgeSharpness=30 LineContrast=250 NoiseLevel=1.5 NoiseFactor=80 PreventNoiseAmplification=1
      RemoveJPEG=0)
  descriptor(DRD 3 30 250 1 80 1.5 0)
  sharpened(damaged_value "${W}/rgb8.png" "${DRD}" ${RD})
  check(reg-expect ${RD})

  # A crowded address space: room for the host's buffers but not for the
  # module's images. How much of the 2 GB is free differs between builds, so
  # the reservation before the run steps down from 1.5 GB until the host's own
  # buffers fit; that first run cannot have the module's images: the host
  # hears -108 and gets no result.
  check(flat "${W}/big.png" 10000 10000 128)
  check(reg-delete)
  descriptor(DD 2 30 100 1 100 0 0)
  set(crowded FALSE)
  foreach(step RANGE 0 25)
    math(EXPR reserve "1500 - 20 * ${step}")
    file(REMOVE "${W}/big_out.png")
    run_tool(status stdout stderr "${TESTHOST}" "${PLUGIN}" --input "${W}/big.png" --output "${W}/big_out.png"
             --reserve-mb ${reserve})
    if(status EQUAL 2 AND stderr MATCHES "unexpected failure: std::bad_alloc")
      continue()
    endif()
    if(NOT status EQUAL 1 OR NOT stderr MATCHES "answered -108")
      message(FATAL_ERROR "out_of_memory: with ${reserve} MB reserved testhost exited ${status}, expected 1 "
                          "with -108: ${stderr}")
    endif()
    if(NOT "${stdout}" STREQUAL "${DD}")
      message(FATAL_ERROR "out_of_memory: testhost printed\n[${stdout}]\nexpected\n[${DD}]")
    endif()
    if(EXISTS "${W}/big_out.png")
      message(FATAL_ERROR "out_of_memory: a result was written")
    endif()
    set(crowded TRUE)
    message(STATUS "out_of_memory: ok (${reserve} MB reserved)")
    break()
  endforeach()
  if(NOT crowded)
    message(FATAL_ERROR "out_of_memory: the host's own buffers never fitted")
  endif()
elseif(GROUP STREQUAL "dialog")
  check(make "${W}/g8.png" ${SIZE} 1 8)
  check(make "${W}/rgb8.png" ${SIZE} 3 8)
  check(mask "${W}/mask.png" ${SIZE})

  # Cancel: -128, nothing written, the registry as it was.
  set(R Radius=3 EdgeSharpness=50 LineContrast=250 NoiseLevel=1.5 NoiseFactor=80 PreventNoiseAmplification=1
      RemoveJPEG=0)
  check(reg-delete)
  check(reg-set ${R})
  closed(cancel_no_descriptor "${W}/rgb8.png" "" --no-descriptor)
  if(NOT dialog_shown)
    message(FATAL_ERROR "cancel_no_descriptor: the module showed no dialog\nstderr: ${last_stderr}")
  endif()
  check(reg-expect ${R})
  closed(cancel_scripted "${W}/g8.png" "${D}" ${K} --play 1)

  # OK at once: the dialog's whole-image result equals a silent run with
  # the values Finish reports; those are the scripted ones but for the
  # noise level, which the dialog measures.
  reported(E 2 60 200 1 120 0)
  foreach(d g8 rgb8)
    accepted(${d}_ok "${W}/${d}.png" ok "${E}" ${K})
    accepted(${d}_ok_mask "${W}/${d}.png" ok "${E}" ${K} -- --mask "${W}/mask.png" --blank-output)
  endforeach()

  # OK right after a slider move (End on the Radius slider): the moved
  # value's result.
  reported(E10 10 60 200 1 120 0)
  accepted(rgb8_slider "${W}/rgb8.png" "key:3023:0x23,ok" "${E10}" ${K})

  # A preset picked in the dialog (the presets live beside the module).
  file(MAKE_DIRECTORY "${W}/module/Presets")
  file(COPY_FILE "${PLUGIN}" "${W}/module/Clarivex.8bf")
  file(WRITE "${W}/module/Presets/Crisp.preset"
       "Clarivex\n\tRadius : 5\n\tEdgeSharpness : 80\n\tLineContrast : 320\n\tNoiseFactor : 60\n"
       "\tPreventNoiseAmplification : False\n\tRemoveJPEG : True\n")
  set(PLUGIN "${W}/module/Clarivex.8bf")
  reported(EP 5 80 320 0 60 1)
  accepted(rgb8_preset "${W}/rgb8.png" "preset:1,ok" "${EP}" ${K})
else()
  message(FATAL_ERROR "unknown group ${GROUP}")
endif()
