# The receipt command is also run as the built program.
if(TARGET gui_submit_recibo_command_test)
    add_dependencies(gui_submit_recibo_command_test orv)
endif()
