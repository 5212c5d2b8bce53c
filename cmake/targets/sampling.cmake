# The measuring program of resource sampling on Windows: live cycle, WMI refresh and
# time-stamp-counter costs, printed (run it under Wine or on Windows).
if(WIN32)
  add_executable(sampling_bench ${CMAKE_SOURCE_DIR}/bench/win/SamplingBenchWin.cpp)
  target_link_libraries(sampling_bench PRIVATE zembra_win)
  target_link_options(sampling_bench PRIVATE -mconsole)
endif()

# The process-wide load meter lives in the portable core and reads the system through
# DefaultPerfPlatform(), which the Win32 layer defines: on Windows the two static
# libraries depend on each other, so every program that links the core also gets the
# Win32 layer after it (CMake repeats the pair on the link line).
if(WIN32)
  target_link_libraries(zembra_core INTERFACE zembra_win)
endif()
