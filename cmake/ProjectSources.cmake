# Source layout: each folder's *.cpp is portable; a folder's win32/ subfolder
# holds Windows-only code and joins the win32 build only. Files ending in
# Mmx.cpp hold MMX rows and are compiled with -mmmx; files ending in Sse2.cpp
# hold SSE2 rows and realign the stack on entry.

function(project_glob out dir)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  foreach(f IN LISTS found)
    if(f MATCHES "Mmx\\.cpp$")
      set_source_files_properties(${f} PROPERTIES COMPILE_OPTIONS "-mmmx")
    elseif(f MATCHES "Sse2\\.cpp$" AND CMAKE_SYSTEM_PROCESSOR MATCHES "86")
      # Hosts may call in with a stack aligned to 4 bytes only.
      set_source_files_properties(${f} PROPERTIES COMPILE_OPTIONS "-msse2;-mstackrealign")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Collects the portable files of each folder and, in the win32 build, its win32/ files.
function(project_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    project_glob(portable ${dir})
    list(APPEND all ${portable})
    if(WIN32_BUILD)
      project_glob(windows ${dir}/win32)
      list(APPEND all ${windows})
    endif()
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
