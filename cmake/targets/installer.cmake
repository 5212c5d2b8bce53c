# `installer`: the setup program of a Windows build, made with NSIS from
# installer/Zembra.nsi: Zembra-<version>-setup.exe (32-bit) or Zembra-<version>-win64-setup.exe,
# beside the zip archive. It installs the same four files as the archive, the executable
# from the one shipping rule (shipped.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/shipped.cmake)
if(WIN32)
  find_program(ZEMBRA_MAKENSIS makensis REQUIRED)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(zembra_setup_arch win64)
    set(zembra_setup_name Zembra-${PROJECT_VERSION}-win64-setup.exe)
  else()
    set(zembra_setup_arch win32)
    set(zembra_setup_name Zembra-${PROJECT_VERSION}-setup.exe)
  endif()

  # The names the program uses, read from its sources so that the two never drift apart.
  function(zembra_source_string out file regex)
    file(STRINGS ${CMAKE_SOURCE_DIR}/${file} line REGEX "${regex}")
    if(NOT line MATCHES "${regex}")
      message(FATAL_ERROR "installer: no ${regex} in ${file}")
    endif()
    string(REPLACE "\\\\" "\\" value "${CMAKE_MATCH_1}")
    set(${out} "${value}" PARENT_SCOPE)
  endfunction()
  zembra_source_string(zembra_instance_marker app/uStartup_win.h "kInstanceMarkerName\\[\\] = L\"([^\"]+)\"")
  zembra_source_string(zembra_window_class ui/MainForm_win.cpp "kClassName\\[\\] = L\"([^\"]+)\"")
  zembra_source_string(zembra_run_key app/uModules.h "kAutoRunKey\\[\\] = L\"([^\"]+)\"")
  zembra_source_string(zembra_run_value app/uModules.h "kAutoRunValue\\[\\] = L\"([^\"]+)\"")
  set(zembra_setup_facts ${ZEMBRA_GENERATED_DIR}/zembra_facts.nsh)
  configure_file(${CMAKE_SOURCE_DIR}/installer/zembra_facts.nsh.in ${zembra_setup_facts} @ONLY)

  set(zembra_setup_stage ${CMAKE_BINARY_DIR}/installer/stage)
  set(zembra_setup_exe ${CMAKE_BINARY_DIR}/${zembra_setup_name})
  set(zembra_setup_docs ${CMAKE_SOURCE_DIR}/res/ReadMe.txt ${CMAKE_SOURCE_DIR}/res/History.txt
                        ${CMAKE_SOURCE_DIR}/res/Copyrights.txt)
  add_custom_command(
    OUTPUT ${zembra_setup_exe}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zembra_setup_stage} ${zembra_setup_exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zembra_setup_stage}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZEMBRA_SHIPPED_EXE} ${zembra_setup_stage}/Zembra.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${zembra_setup_docs} ${zembra_setup_stage}
    COMMAND ${ZEMBRA_MAKENSIS} -V2 -DZEMBRA_ARCH=${zembra_setup_arch} -DZEMBRA_FACTS=${zembra_setup_facts}
            -DZEMBRA_STAGE=${zembra_setup_stage} -DZEMBRA_ICON=${CMAKE_SOURCE_DIR}/res/Zembra.ico
            -DZEMBRA_OUTFILE=${zembra_setup_exe} ${CMAKE_SOURCE_DIR}/installer/Zembra.nsi
    DEPENDS ${ZEMBRA_SHIPPED_EXE} ${zembra_setup_docs} ${zembra_setup_facts} ${CMAKE_SOURCE_DIR}/installer/Zembra.nsi
            ${CMAKE_SOURCE_DIR}/res/Zembra.ico
    COMMENT "Making ${zembra_setup_name}"
    VERBATIM)
  add_custom_target(installer DEPENDS ${zembra_setup_exe})
  add_dependencies(installer shipped_exe)
endif()
