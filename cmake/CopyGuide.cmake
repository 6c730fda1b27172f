# Replaces the folder DESTINATION with a copy of SOURCE; leaves it empty when SOURCE does not
# exist (yet). Run with cmake -DSOURCE=... -DDESTINATION=... -P CopyGuide.cmake.
file(REMOVE_RECURSE "${DESTINATION}")
file(MAKE_DIRECTORY "${DESTINATION}")
if(IS_DIRECTORY "${SOURCE}")
  file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}")
endif()
