# The receipt command is also run as the built program.
if(TARGET gui_submit_recibo_command_test)
    add_dependencies(gui_submit_recibo_command_test orv)
endif()

# The shutdown tests run the main window in a process of its own and end it
# with a real signal.
add_executable(gui_shutdown_driver ${CMAKE_CURRENT_SOURCE_DIR}/gui/shutdown_driver.cpp)
target_link_libraries(gui_shutdown_driver PRIVATE orv_app Qt6::Test)
target_include_directories(gui_shutdown_driver PRIVATE ${CMAKE_SOURCE_DIR}/src)
if(TARGET gui_shell_shutdown_test)
    add_dependencies(gui_shell_shutdown_test gui_shutdown_driver)
    target_compile_definitions(gui_shell_shutdown_test PRIVATE
        ORV_SHUTDOWN_DRIVER="$<TARGET_FILE:gui_shutdown_driver>")
endif()
