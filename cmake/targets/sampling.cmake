# The measuring program of resource sampling on Windows: live cycle, WMI refresh and
# time-stamp-counter costs, printed (run it under Wine or on Windows).
if(WIN32)
  add_executable(sampling_bench ${CMAKE_SOURCE_DIR}/bench/win/SamplingBenchWin.cpp)
  target_link_libraries(sampling_bench PRIVATE zembra)
  target_link_options(sampling_bench PRIVATE -mconsole)
endif()
if(WIN32)
  add_executable(process_list_bench ${CMAKE_SOURCE_DIR}/bench/win/ProcessListBenchWin.cpp)
  target_link_libraries(process_list_bench PRIVATE zembra)
  target_link_options(process_list_bench PRIVATE -mconsole)
endif()
