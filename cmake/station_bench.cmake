# The supervision-tick benchmark lays out a sandbox with the sample tables and page pictures
# (the benchmark targets are made after this file is read, hence the deferred calls).
cmake_language(DEFER CALL target_compile_definitions station_tick PRIVATE
  ZORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
cmake_language(DEFER CALL add_dependencies station_tick assets)
