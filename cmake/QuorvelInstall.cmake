# `cmake --install` puts the three libraries, their public headers, the view library's
# resource bundle (beside the library, where it looks for it) and one CMake package per
# library under the prefix, so that a host writes
#   find_package(QuorvelWendmoor)   # also finds QuorvelPlatform
#   find_package(QuorvelMapEngine)
#   target_link_libraries(host PRIVATE Quorvel::QuorvelWendmoor Quorvel::QuorvelMapEngine)
# Headers go to include/Quorvel, rooted as in the repository ("Platform/ui/View.h").
# The outside stand-ins come as packages of their own (find_package(TarnwickSDK),
# find_package(GoogleMapsStandIn)), with the sample building in share/Quorvel and the
# program that draws it in bin/.
include(CMakePackageConfigHelpers)

set(QV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake)
set(QV_INSTALL_HEADERS ${CMAKE_INSTALL_INCLUDEDIR}/Quorvel)

# The libraries find each other beside themselves.
set_target_properties(QuorvelPlatform QuorvelMapEngine QuorvelWendmoor PROPERTIES
    INSTALL_RPATH "$ORIGIN")

# The platform: every header but the renderer's GL internals.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Platform DESTINATION ${QV_INSTALL_HEADERS}
    FILES_MATCHING PATTERN "*.h" PATTERN "gl" EXCLUDE)
# The engine publishes its interface only; clients never see its implementation.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/QuorvelMapEngine/API
    DESTINATION ${QV_INSTALL_HEADERS}/QuorvelMapEngine FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/QuorvelWendmoor DESTINATION ${QV_INSTALL_HEADERS}
    FILES_MATCHING PATTERN "*.h" PATTERN "Resources" EXCLUDE)
install(DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/QuorvelWendmoorBundle.bundle
    DESTINATION ${CMAKE_INSTALL_LIBDIR})

function(qv_install_package name)
    install(TARGETS ${name} EXPORT ${name}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${QV_INSTALL_HEADERS})
    install(EXPORT ${name}Targets NAMESPACE Quorvel::
        DESTINATION ${QV_INSTALL_CMAKEDIR}/${name})
    configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/${name}Config.cmake.in
        ${CMAKE_BINARY_DIR}/package/${name}Config.cmake
        INSTALL_DESTINATION ${QV_INSTALL_CMAKEDIR}/${name})
    write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/${name}ConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${CMAKE_BINARY_DIR}/package/${name}Config.cmake
        ${CMAKE_BINARY_DIR}/package/${name}ConfigVersion.cmake
        DESTINATION ${QV_INSTALL_CMAKEDIR}/${name})
endfunction()

qv_install_package(QuorvelPlatform)
qv_install_package(QuorvelMapEngine)
qv_install_package(QuorvelWendmoor)

# The outside stand-ins: a host built against the install loads a venue file, shows its
# markers and routes, and may show them on the Google Maps backend.
foreach(standIn TarnwickSDK GoogleMapsStandIn)
    if(TARGET ${standIn})
        set_target_properties(${standIn} PROPERTIES INSTALL_RPATH "$ORIGIN")
        install(DIRECTORY ${CMAKE_SOURCE_DIR}/Outside/${standIn}
            DESTINATION ${QV_INSTALL_HEADERS}/Outside
            FILES_MATCHING PATTERN "*.h" PATTERN "generators" EXCLUDE)
        qv_install_package(${standIn})
    endif()
endforeach()
if(TARGET TarnwickSampleBuildingGenerator)
    install(TARGETS TarnwickSampleBuildingGenerator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(DIRECTORY ${CMAKE_BINARY_DIR}/share/SampleBuilding
        DESTINATION ${CMAKE_INSTALL_DATADIR}/Quorvel)
endif()
