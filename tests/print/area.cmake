# The output tests run the built `orv`.
if(TARGET print_output_targets_test)
    add_dependencies(print_output_targets_test orv)
endif()
