# Configures and builds the fuzz target with clang in its own tree:
#   cmake -DSOURCE=<this folder> -DBINARY=<build folder> -DCXX=<clang++> [-DQT_DIR=<Qt6_DIR>] -P BuildFuzzer.cmake
set(_args -S ${SOURCE} -B ${BINARY} -DCMAKE_CXX_COMPILER=${CXX})
if(QT_DIR)
  list(APPEND _args -DQt6_DIR=${QT_DIR})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${_args} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "configuring the amounts fuzz target with ${CXX} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --parallel 2 RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "building the amounts fuzz target failed (libFuzzer comes with libclang-rt-14-dev)")
endif()
