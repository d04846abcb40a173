# Run by CPack over the package's staged tree, before it is packed: what Debian's policy asks
# of every package beyond the install rules. The programs lose the sections that only say how
# they were built, as dh_strip does; manual pages are compressed (gzip -9n: no name or time in
# the header, so the same sources give the same bytes); the copyright file and a changelog go
# to /usr/share/doc/quillnest.
set(root ${CPACK_TEMPORARY_DIRECTORY})
set(doc ${root}/usr/share/doc/${CPACK_PACKAGE_NAME})

file(GLOB programs ${root}/usr/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_QUILLNEST_STRIP} --remove-section=.comment
                          --remove-section=.note ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip ${program}: ${status}")
  endif()
endforeach()

file(GLOB pages ${root}/usr/share/man/man*/*.[1-9])
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page}: ${status}")
  endif()
endforeach()

file(COPY ${CPACK_QUILLNEST_PACKAGING_DIR}/copyright DESTINATION ${doc}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

execute_process(COMMAND date -R -u -d "${CPACK_QUILLNEST_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE released OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the release date ${CPACK_QUILLNEST_RELEASE_DATE}")
endif()
file(WRITE ${doc}/changelog
"${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}; what it brings is told in its AppStream
    metainfo, /usr/share/metainfo/org.quillnest.Quillnest.metainfo.xml.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${released}
")
execute_process(COMMAND gzip -9nf ${doc}/changelog RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip changelog: ${status}")
endif()
