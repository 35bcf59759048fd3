# QMZ_SANITIZE=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# QMZ_SANITIZE=thread with ThreadSanitizer. Applies to every target of the tree.
if(QMZ_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QMZ_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QMZ_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QMZ_SANITIZE must be empty, 'address' or 'thread'")
endif()
