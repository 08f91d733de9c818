# Assets served flat from qrc:/Tavrix/<File>.
set(dir ${CMAKE_CURRENT_LIST_DIR})

# "Red Hat Display" (SIL Open Font License 1.1, fonts/OFL.txt): the weights the theme uses.
list(APPEND APP_RESOURCES
    ${dir}/fonts/RedHatDisplay_300Light.ttf
    ${dir}/fonts/RedHatDisplay_400Regular.ttf
    ${dir}/fonts/RedHatDisplay_500Medium.ttf
    ${dir}/fonts/RedHatDisplay_600SemiBold.ttf
    ${dir}/fonts/RedHatDisplay_700Bold.ttf
    ${dir}/fonts/RedHatDisplay_800ExtraBold.ttf
)

include(${dir}/flags.cmake)
