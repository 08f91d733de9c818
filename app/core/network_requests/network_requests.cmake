set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/http_exchange.h
    ${dir}/http_interceptor.h
    ${dir}/firebase_auth_interceptor.h
    ${dir}/firebase_auth_interceptor.cpp
    ${dir}/http_logger_interceptor.h
    ${dir}/http_logger_interceptor.cpp
    ${dir}/reply_result.h
    ${dir}/reply_result.cpp
    ${dir}/tavrix_http_client.h
    ${dir}/tavrix_http_client.cpp
    ${dir}/envelope_call.h
)
