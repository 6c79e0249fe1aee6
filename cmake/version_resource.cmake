# sidecar_version_resource(TARGET DESCRIPTION): gives a Windows program a
# version resource with the product's name, DESCRIPTION and project()'s
# version, so that the file's properties show which release it is.
function(sidecar_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(SIDECAR_RESOURCE_NAME ${target})
  set(SIDECAR_RESOURCE_FILE ${target}.exe)
  set(SIDECAR_RESOURCE_DESCRIPTION ${description})
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
