# Every test goes through this function: one label, one time-out, headless Qt.
# Runs with one QApplication (tests/comum/main.cpp).
#   zerix_add_test(NAME nome SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABEL rotulo] [TIMEOUT s])
function(zerix_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unidade)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} zerix_teste_main GTest::gtest)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZERIX_FONTE=${PROJECT_SOURCE_DIR};ZERIX_BINARIOS=${PROJECT_BINARY_DIR};ZERIX_PLUGIN=${PROJECT_BINARY_DIR}/bin/libintegracao_roteirizacao.so")
endfunction()
