# cpureport on Windows: the portable report code calls into the Win32 layer (the live
# timers and system of the CPU library, the load meter's system source), which the
# linker has passed by the time it reads the core; name the layer once more after it.
if(WIN32)
  target_link_libraries(cpureport PRIVATE zembra_core zembra_win)
endif()
