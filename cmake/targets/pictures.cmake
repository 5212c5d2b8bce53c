# render_pictures: BMP pictures of the chart, the gauge and the tray icons for a look by
# eye (not a test). Run it under Wine: scripts/wine-run.sh ... render_pictures.exe <folder>.
if(WIN32)
  add_executable(render_pictures ${CMAKE_SOURCE_DIR}/tools/win/render_pictures.cpp)
  target_link_libraries(render_pictures PRIVATE zembra)
  target_link_options(render_pictures PRIVATE -mconsole)
endif()

# show_side_window: opens the side windows of a running Zembra for pictures by hand
# (scripts/screenshot-windows.sh).
if(WIN32)
  add_executable(show_side_window ${CMAKE_SOURCE_DIR}/tools/win/show_side_window.cpp)
  target_include_directories(show_side_window PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(show_side_window PRIVATE -mconsole -municode)
endif()
