# `release`: the distribution archive of a Windows build,
# Zembra-<version>-win32.zip or -win64.zip, with the executable (from the one shipping
# rule, shipped.cmake) and its three texts.
include(${CMAKE_CURRENT_LIST_DIR}/shipped.cmake)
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
  add_custom_command(
    OUTPUT ${zembra_release_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zembra_release_dir} ${zembra_release_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zembra_release_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZEMBRA_SHIPPED_EXE} ${zembra_release_dir}/Zembra.exe
    COMMAND ${CMAKE_COMMAND} -E copy
            ${CMAKE_SOURCE_DIR}/res/History.txt
            ${CMAKE_SOURCE_DIR}/res/Copyrights.txt
            ${CMAKE_SOURCE_DIR}/res/ReadMe.txt
            ${zembra_release_dir}
    # Flat archive (-j), no extra file attributes (-X): unpacks the same everywhere.
    COMMAND ${ZEMBRA_ZIP} -q -j -X ${zembra_release_zip}
            ${zembra_release_dir}/Zembra.exe ${zembra_release_dir}/ReadMe.txt
            ${zembra_release_dir}/History.txt ${zembra_release_dir}/Copyrights.txt
    DEPENDS ${ZEMBRA_SHIPPED_EXE} ${CMAKE_SOURCE_DIR}/res/History.txt ${CMAKE_SOURCE_DIR}/res/Copyrights.txt
            ${CMAKE_SOURCE_DIR}/res/ReadMe.txt
    COMMENT "Packing ${zembra_release_name}.zip"
    VERBATIM)
  add_custom_target(release DEPENDS ${zembra_release_zip})
  add_dependencies(release shipped_exe)
endif()
