# The executable that ships, one rule for the setup program and the archive alike:
# Zembra.exe without its debugging information and symbols (the build keeps both; the
# symbol table alone is over 2 MB), at ZEMBRA_SHIPPED_EXE, made by the target
# `shipped_exe`. installer.cmake and release.cmake include this first.
include_guard(GLOBAL)
if(WIN32)
  set(ZEMBRA_SHIPPED_EXE ${CMAKE_BINARY_DIR}/shipped/Zembra.exe)
  if(CMAKE_STRIP)
    set(zembra_shipped_strip ${CMAKE_STRIP} --strip-all ${ZEMBRA_SHIPPED_EXE})
  else()
    set(zembra_shipped_strip ${CMAKE_COMMAND} -E true)
  endif()
  add_custom_command(
    OUTPUT ${ZEMBRA_SHIPPED_EXE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/shipped
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Zembra> ${ZEMBRA_SHIPPED_EXE}
    COMMAND ${zembra_shipped_strip}
    DEPENDS Zembra
    COMMENT "Stripping the shipped Zembra.exe"
    VERBATIM)
  add_custom_target(shipped_exe DEPENDS ${ZEMBRA_SHIPPED_EXE})
endif()
