set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/become_member_by_email_request_model.h
    ${dir}/become_member_response_model.h
    ${dir}/bulk_email_response_body.h
    ${dir}/bulk_email_result.h
    ${dir}/remove_member_request_model.h
    ${dir}/remove_member_response_model.h
    ${dir}/send_bulk_emails_response.h
)
