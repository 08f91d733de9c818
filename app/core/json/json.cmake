set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/date_time.h
    ${dir}/date_time.cpp
    ${dir}/json_access.h
    ${dir}/json_access.cpp
    ${dir}/json_codecs.h
    ${dir}/json_codecs.cpp
    ${dir}/json_record.h
    ${dir}/timestamp_or_null_converter.h
    ${dir}/timestamp_or_null_converter.cpp
    ${dir}/date_only_converter.h
    ${dir}/date_only_converter.cpp
    ${dir}/iso8601_text_converter.h
    ${dir}/iso8601_text_converter.cpp
)
