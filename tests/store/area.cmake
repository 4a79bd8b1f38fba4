# The catalogue test reads the block catalogue as well as the schema.
target_link_libraries(store_catalogue_test PRIVATE orv_catalogue)
