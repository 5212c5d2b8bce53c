# `release`: the distribution archive of a Windows build,
# Zembra-<version>-win32.zip or -win64.zip, with the executable and its three texts.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(zembra_release_arch win64)
  else()
    set(zembra_release_arch win32)
  endif()
  set(zembra_release_name Zembra-${PROJECT_VERSION}-${zembra_release_arch})
  set(zembra_release_dir ${CMAKE_BINARY_DIR}/release/${zembra_release_name})
  set(zembra_release_zip ${CMAKE_BINARY_DIR}/${zembra_release_name}.zip)
  find_program(ZEMBRA_ZIP zip REQUIRED)
  if(CMAKE_STRIP)
    set(zembra_strip ${CMAKE_STRIP} --strip-all)
  else()
    set(zembra_strip ${CMAKE_COMMAND} -E true)
  endif()
  add_custom_command(
    OUTPUT ${zembra_release_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zembra_release_dir} ${zembra_release_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zembra_release_dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Zembra> ${zembra_release_dir}/Zembra.exe
    # The build keeps its debugging information and symbols; the shipped program needs
    # neither (the symbol table alone is over 2 MB).
    COMMAND ${zembra_strip} ${zembra_release_dir}/Zembra.exe
    COMMAND ${CMAKE_COMMAND} -E copy
            ${CMAKE_SOURCE_DIR}/res/History.txt
            ${CMAKE_SOURCE_DIR}/res/Copyrights.txt
            ${CMAKE_SOURCE_DIR}/res/ReadMe.txt
            ${zembra_release_dir}
    # Flat archive (-j), no extra file attributes (-X): unpacks the same everywhere.
    COMMAND ${ZEMBRA_ZIP} -q -j -X ${zembra_release_zip}
            ${zembra_release_dir}/Zembra.exe ${zembra_release_dir}/ReadMe.txt
            ${zembra_release_dir}/History.txt ${zembra_release_dir}/Copyrights.txt
    DEPENDS Zembra ${CMAKE_SOURCE_DIR}/res/History.txt ${CMAKE_SOURCE_DIR}/res/Copyrights.txt
            ${CMAKE_SOURCE_DIR}/res/ReadMe.txt
    COMMENT "Packing ${zembra_release_name}.zip"
    VERBATIM)
  add_custom_target(release DEPENDS ${zembra_release_zip})
endif()
