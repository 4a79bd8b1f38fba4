# The kill test runs the `orv` program itself as a child process.
if(TARGET receive_lote_test)
    add_dependencies(receive_lote_test orv)
endif()
