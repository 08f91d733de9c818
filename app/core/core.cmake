set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/async/load_token.h
    ${dir}/async/load_token.cpp
    ${dir}/async/pending_writes.h
    ${dir}/async/pending_writes.cpp
    ${dir}/async/start_task.h
    ${dir}/async/start_task.cpp
    ${dir}/current_gym/current_gym.h
    ${dir}/current_gym/current_gym.cpp
    ${dir}/dates/clock.h
    ${dir}/dates/ordinal_numbers_data_source.h
    ${dir}/dates/ordinal_numbers_data_source.cpp
    ${dir}/dates/pretty_date_by_country_datasource.h
    ${dir}/dates/pretty_date_by_country_datasource.cpp
    ${dir}/dates/transform_date_controller.h
    ${dir}/dates/transform_date_controller.cpp
    ${dir}/interface_language/app_local_preferences.h
    ${dir}/interface_language/app_local_preferences.cpp
    ${dir}/interface_language/app_localizations_lookup.h
    ${dir}/interface_language/app_localizations_lookup.cpp
    ${dir}/interface_language/interface_language.h
    ${dir}/interface_language/interface_language.cpp
    ${dir}/dependency_injection/controller.h
    ${dir}/dependency_injection/controller_registry.h
    ${dir}/dependency_injection/controller_registry.cpp
    ${dir}/dependency_injection/registries.h
    ${dir}/dependency_injection/registries.cpp
    ${dir}/dependency_injection/service_registry.h
    ${dir}/dependency_injection/service_registry.cpp
    ${dir}/errors/app_error.h
    ${dir}/errors/app_error.cpp
    ${dir}/errors/result.h
    ${dir}/logger/logger_mixin.h
    ${dir}/logger/logger_mixin.cpp
    ${dir}/platform_plugins/platform_plugins.h
    ${dir}/platform_plugins/platform_plugins.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/dates)
list(APPEND APP_QML_TYPE_DIRS ${dir}/interface_language)
