# The page pictures are drawn by a program of their own at build time into <build>/assets/, from
# where the sandbox copies them into the station's working directory.
add_executable(zorvel_assets ${CMAKE_SOURCE_DIR}/assets/gen_assets.cpp)
target_link_libraries(zorvel_assets PRIVATE zorvel_lib PkgConfig::DEPS)

set(ZORVEL_PAGE_PICTURES start start120 statusB status img1 img1b img3 img3b m5a)
set(ZORVEL_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(ZORVEL_ASSET_FILES "")
foreach(name ${ZORVEL_PAGE_PICTURES})
  list(APPEND ZORVEL_ASSET_FILES ${ZORVEL_ASSET_DIR}/${name}.png)
endforeach()
add_custom_command(
  OUTPUT ${ZORVEL_ASSET_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVEL_ASSET_DIR}
  COMMAND zorvel_assets ${ZORVEL_ASSET_DIR}
  DEPENDS zorvel_assets
  COMMENT "Drawing the page pictures"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${ZORVEL_ASSET_FILES})

# The artwork tests read the pictures from the build tree.
cmake_language(DEFER CALL add_dependencies zorvel_tests assets)
