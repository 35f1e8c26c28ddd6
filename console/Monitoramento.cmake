# The trip-monitoring screen the console opens for the Ravex 2.0 commands.
target_link_libraries(zerix_console PUBLIC zerix_monitoramento_tela)
