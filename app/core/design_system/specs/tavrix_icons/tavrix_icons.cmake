set(dir ${CMAKE_CURRENT_LIST_DIR})
set(icons ${CMAKE_CURRENT_LIST_DIR}/../../../../assets/icons)

list(APPEND APP_SOURCES
    ${dir}/tavrix_icons.h
    ${dir}/tavrix_icons.cpp
)

list(APPEND APP_QML_FILES
    ${dir}/TavrixIcon.qml
)

# The icons: Tabler Icons (MIT; see assets/icons/LICENSE.tabler-icons) and the outlined payments
# icon of Material Design Icons (Apache 2.0; see assets/icons/LICENSE.material-design-icons).
foreach(icon snackbar_error snackbar_success snackbar_warning snackbar_info attention success info
        bin search card cash card_filled cash_filled cart shopping_cart shopping_cart_filled
        download sales_filled statistics_filled bill_filled file_filled person people gift denied
        checks check_filled calendar refresh right_arrow back_arrow subscriptions add_icon
        filters_icon fly tavrix_logo edit payments)
    list(APPEND APP_RESOURCES ${icons}/${icon}.svg)
endforeach()

list(APPEND APP_QML_TYPE_DIRS ${dir})
list(APPEND APP_LINK_LIBRARIES Qt6::Svg)
