# These tests run the `orv` program itself as a child process.
foreach(t receive_lote_test receive_progress_test receive_outputs_test receive_report_test)
    if(TARGET ${t})
        add_dependencies(${t} orv)
    endif()
endforeach()
# The tests that stop `orv lote` at a known point run the program with a step
# hook set by a driver of their own: the shipped `orv` has no such hook.
add_executable(orv_lote_stop ${CMAKE_CURRENT_SOURCE_DIR}/receive/lote_stop_driver.cpp)
target_include_directories(orv_lote_stop PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(orv_lote_stop PRIVATE orv_commands)
foreach(t receive_lote_test receive_outputs_test)
    if(TARGET ${t})
        add_dependencies(${t} orv_lote_stop)
    endif()
endforeach()
