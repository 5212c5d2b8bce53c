# The widget's measuring program for the Windows builds: one PresentSample with its paint
# on the real main window, for a few settings. Prints figures; run it under Wine with
# scripts/wine-run.sh. It carries the program's resources (menu, texts, icon).
if(WIN32)
  add_executable(widget_bench ${CMAKE_SOURCE_DIR}/bench/win/WidgetPresentBench_win.cpp
                 ${CMAKE_SOURCE_DIR}/res/Zembra.rc)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/res/Zembra.rc PROPERTIES OBJECT_DEPENDS "${ZEMBRA_RC_PARTS}")
  target_include_directories(widget_bench PRIVATE ${CMAKE_SOURCE_DIR}/res)
  target_link_libraries(widget_bench PRIVATE zembra)
  target_link_options(widget_bench PRIVATE -mconsole)
endif()

# An idle layered window of the widget's size: the floor of Wine's own CPU cost that
# scripts/measure-cpu.sh prints beside the widget's figures.
if(WIN32)
  add_executable(idle_window WIN32 ${CMAKE_SOURCE_DIR}/bench/win/IdleWindow_win.cpp)
  target_link_options(idle_window PRIVATE -municode)
endif()
