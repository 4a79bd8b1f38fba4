# These tests run the `orv` program itself as a child process.
foreach(t receive_lote_test receive_progress_test receive_outputs_test receive_report_test)
    if(TARGET ${t})
        add_dependencies(${t} orv)
    endif()
endforeach()
