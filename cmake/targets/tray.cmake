# A measuring program for the Windows builds: the cost of painting the strip chart and the
# gauge, of building the tray's icon lists and of taking one icon. Prints figures; run it
# under Wine with scripts/wine-run.sh.
if(WIN32)
  add_executable(tray_paint_bench ${CMAKE_SOURCE_DIR}/bench/win/TrayPaintBench_win.cpp)
  target_link_libraries(tray_paint_bench PRIVATE zembra)
  target_link_options(tray_paint_bench PRIVATE -mconsole)
endif()
